#pragma once
// Reading an input file whole: every file the game reads (levels, level sets, touch scripts, the
// preferences, the attribution settings, fonts) comes in through here.
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/result.h"

namespace eng {

// The largest file of each kind the game reads, in bytes. A file over its cap is refused before
// any of it is read, so a huge or sparse file costs nothing.
inline constexpr std::size_t kLevelFileCap = std::size_t{1} << 20;         // 1 MiB
inline constexpr std::size_t kLevelSetFileCap = std::size_t{1} << 16;      // 64 KiB
inline constexpr std::size_t kTouchScriptFileCap = std::size_t{16} << 20;  // 16 MiB
inline constexpr std::size_t kPrefsFileCap = std::size_t{1} << 16;         // 64 KiB
inline constexpr std::size_t kSettingsFileCap = std::size_t{1} << 12;      // 4 KiB
inline constexpr std::size_t kFontFileCap = std::size_t{32} << 20;         // 32 MiB

// Whether a symbolic link as the path's last part is followed. Files the game itself keeps (in
// its data directory) are never links: there one is refused rather than read through.
enum class FinalLink { Follow, Refuse };

// The contents of `path`, which must be a regular file of at most `cap` bytes. Anything else (a
// directory, a FIFO, a device, a link where links are refused) is refused without blocking: the
// file is opened non-blocking and checked before the first read. Errors name the path and the
// cause ("cannot be read (...)", "is not a regular file", "is a symbolic link",
// "is larger than the 64 KiB limit").
Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t cap,
                                      FinalLink link = FinalLink::Follow);

// "64 KiB", "16 MiB", "100 bytes": a cap as the errors show it.
std::string describe_size(std::size_t bytes);

}  // namespace eng
