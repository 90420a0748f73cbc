#pragma once
// plowpark --generate SEED --difficulty D [--out FILE]: proves a park and writes its level file.
#include <ostream>
#include <string>

#include "app/level_generator/share_code.h"

namespace plow::gen {

// Writes the level file to `outFile`, or to `out` when it is empty; one summary line goes to
// `err`. Exit code 0, or 1 when no candidate was proven or the file cannot be written.
int RunGenerate(ParkId id, const std::string& outFile, std::ostream& out, std::ostream& err);

}  // namespace plow::gen
