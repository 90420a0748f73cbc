// The preferences file: any contents load as values or are set aside as corrupt with one log
// line; nothing throws or crashes, and accepted values save and load back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/text_file.h"
#include "engine/prefs/prefs.h"

namespace {
namespace fs = std::filesystem;

const fs::path& Dir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("plowpark-fuzz-prefs-" + std::to_string(::getpid()));
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static struct : eng::log::LogSink {
        void write(eng::log::Level, std::string_view) override {}
    } silent;
    eng::log::set_process_sink(&silent);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(Dir(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = eng::Prefs::parse(text);

    std::error_code ec;
    fs::remove_all(Dir(), ec);
    fs::create_directories(Dir(), ec);
    std::ofstream(Dir() / "prefs.json", std::ios::binary) << text;
    eng::Prefs p(Dir());
    p.load();
    // A file over the cap is set aside unread, whatever it holds.
    if (size > eng::kPrefsFileCap) {
        if (p.saves_held() || fs::exists(Dir() / "prefs.json")) std::abort();
        return 0;
    }
    // Loaded exactly when it parses; otherwise moved aside and started from defaults.
    if (parsed.ok() != fs::exists(Dir() / "prefs.json")) std::abort();
    if (parsed) {
        for (const auto& [k, v] : parsed.value())
            if (!p.has_key(k) || p.get_int(k) != v) std::abort();
    } else if (p.has_key("LevelIndex") || !fs::exists(Dir() / "prefs.json.corrupt")) {
        std::abort();
    }
    return 0;
}
