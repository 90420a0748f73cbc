// Level set files: any text gives a set or one error; the names it lists resolve only inside the
// levels directory (the shipped one, read only) and each loads or keeps its own error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/templates/level_set_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path setFile =
        std::filesystem::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "set.json";
    auto set = plow::ParseLevelSet(text, setFile);
    if (!set) {
        if (set.error().file != setFile.string()) std::abort();
        return 0;
    }
    if (set.value().names.size() > std::size_t(plow::kMaxSetLevels)) std::abort();
    // Kept short: each name is a file read.
    if (set.value().names.size() > 16) set.value().names.resize(16);
    for (const plow::LoadedLevel& l : plow::LoadLevels(set.value()))
        if (l.data.has_value() == l.error.has_value()) std::abort();
    return 0;
}
