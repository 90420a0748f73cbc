#pragma once
// The level set file (assets/levels/set.json): the level file names in play order. Names resolve
// only inside the levels directory: absolute names, ".." parts and links that lead out of it are
// rejected.
#include <filesystem>
#include <string>
#include <vector>

#include "app/templates/level_data.h"
#include "engine/core/result.h"

namespace plow {

// The most levels a set may list.
inline constexpr int kMaxSetLevels = 1000;

struct LevelSetFile {
    std::string file;  // the set file itself (errors name it)
    std::filesystem::path directory;
    std::vector<std::string> names;  // as listed
};

eng::Result<LevelSetFile> LoadLevelSetFile(const std::filesystem::path& setFile);
// The same from the file's text; `setFile` names it in errors and gives the levels directory.
eng::Result<LevelSetFile> ParseLevelSet(const std::string& text,
                                        const std::filesystem::path& setFile);

// The path of `name` inside `directory`, or an error naming `setFile` and `pointer`.
eng::Result<std::filesystem::path> ResolveLevelName(const std::filesystem::path& directory,
                                                    const std::string& name,
                                                    const std::string& setFile,
                                                    const std::string& pointer);

// One entry of the set after loading: the parsed level, or the error that kept it out.
struct LoadedLevel {
    std::string name;
    std::optional<LevelData> data;
    std::optional<eng::Error> error;
};

// Reads every level the set lists; a bad one is kept with its error, the rest load on.
std::vector<LoadedLevel> LoadLevels(const LevelSetFile& set);

}  // namespace plow
