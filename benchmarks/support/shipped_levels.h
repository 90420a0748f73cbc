#pragma once
// The shipped level set as the game loads it, for the benchmarks that play it.
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/templates/level_data.h"
#include "app/templates/level_set_file.h"
#include "app/templates/level_template.h"

namespace bench {

struct ShippedLevels {
    std::vector<plow::LevelData> levels;
    std::vector<int> index;  // the scene level's position in the set file
    std::vector<int> order;  // every scene level once, in set order
};

// Every level of PLOW_SOURCE_DIR's set that passes its checks; false (and a message) if the set
// cannot be read.
inline bool LoadShippedLevels(const std::filesystem::path& sourceDir, ShippedLevels& out) {
    auto set = plow::LoadLevelSetFile(sourceDir / "assets" / "levels" / "set.json");
    if (!set) {
        std::cerr << set.error().message() << "\n";
        return false;
    }
    for (plow::LoadedLevel& l : plow::LoadLevels(set.value()))
        if (l.data && plow::CheckLevelSettings(*l.data)) {
            out.index.push_back(static_cast<int>(out.index.size()));
            out.order.push_back(static_cast<int>(out.levels.size()));
            out.levels.push_back(std::move(*l.data));
        }
    return true;
}

}  // namespace bench
