#pragma once
// Where the game finds its assets when no --assets is given. An installed game keeps them in
// share/plowpark beside its bin/ folder, so a copy unpacked anywhere (a prefix, a package, a
// DESTDIR) finds its own assets first; then the XDG data directories, most personal first.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace plow {

// The places, in search order: exeDir/../share/plowpark, then DIR/plowpark for DIR in
// $XDG_DATA_HOME (default ~/.local/share) and each entry of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share). Relative or empty entries are skipped, as the XDG rules ask;
// duplicates are listed once. Null strings stand for unset variables.
std::vector<std::filesystem::path> AssetSearchPath(const std::filesystem::path& exeDir,
                                                   const char* xdgDataHome, const char* home,
                                                   const char* xdgDataDirs);

// The first place holding levels/set.json; otherwise an error that lists every place searched.
eng::Result<std::filesystem::path> FindAssets(const std::vector<std::filesystem::path>& places);

// The folder of the running executable (through /proc/self/exe), or argv0's folder when the
// link cannot be read.
std::filesystem::path ExecutableDir(const char* argv0);

}  // namespace plow
