#pragma once
// The scripted-touch file of --inputs:
//   {"seconds": S, "touches": [{"t": T, "phase": "began|moved|stationary|ended|cancelled",
//                               "x": X, "y": Y}, ...]}
// T in seconds of game time from the start, X and Y pixels of the 540 x 960 screen, y upward.
// Other fields are ignored. Touches may be listed in any order; they play in time order.
#include <string>

#include "engine/core/result.h"
#include "engine/input/scripted_input.h"

namespace plow {

struct TouchScript {
    float seconds = 0.0f;
    eng::ScriptedInput script;
};

// Reads a regular file; the error names it, and the JSON pointer of the first bad field.
eng::Result<TouchScript> LoadTouchScript(const std::string& path);
// The same from the file's text; `path` names it in errors. Never throws. Read in one pass
// without building a document, so a long script loads in time linear in its size (plus one sort).
eng::Result<TouchScript> ParseTouchScript(const std::string& text, const std::string& path);

}  // namespace plow
