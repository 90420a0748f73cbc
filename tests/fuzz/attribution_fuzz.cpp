// The attribution settings file: any contents give a well-formed key or none; nothing throws or
// crashes, a refused file turns attribution off with one line, and no log line echoes a key.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/sdk/attribution_settings.h"

namespace {
namespace fs = std::filesystem;

const fs::path& Dir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("plowpark-fuzz-attribution-" + std::to_string(::getpid()));
    return dir;
}

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static struct : eng::log::LogSink {
        void write(eng::log::Level, std::string_view line) override { Lines().emplace_back(line); }
    } lines;
    eng::log::set_process_sink(&lines);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(Dir(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    fs::create_directories(Dir(), ec);
    std::ofstream(Dir() / eng::AttributionSettings::kFileName, std::ios::binary | std::ios::trunc)
        << text;
    Lines().clear();
    const eng::AttributionSettings s = eng::LoadAttributionSettings(Dir(), nullptr);
    if (s.key && !eng::AttributionKey::well_formed(s.key->reveal())) std::abort();
    if (s.refused && s.key) std::abort();
    // Without a key, one line says why attribution is off; with one, nothing is logged.
    if (Lines().size() != (s.key ? 0u : 1u)) std::abort();
    // Nothing key-like reaches the log: our messages hold no run of 16 upper-case letters and
    // digits, so any such run would be the file's text echoed.
    for (const std::string& line : Lines()) {
        int run = 0;
        for (char c : line) {
            run = ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? run + 1 : 0;
            if (run >= 16) std::abort();
        }
    }
    return 0;
}
