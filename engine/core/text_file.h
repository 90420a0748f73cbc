#pragma once
// Reading an input file (a level, a level set, a touch script, the preferences) whole.
#include <filesystem>
#include <string>

#include "engine/core/result.h"

namespace eng {

// The contents of `path`, which must be a regular file. Anything else (a directory, a FIFO, a
// device) is refused without blocking: the file is opened non-blocking and checked before the
// first read. Errors name the path and the cause ("cannot be read (...)", "is not a regular
// file").
Result<std::string> read_regular_file(const std::filesystem::path& path);

}  // namespace eng
