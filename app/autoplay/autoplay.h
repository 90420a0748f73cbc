#pragma once
// Touches for headless play: a level's stored solution as scripted drags, and the scripted-touch
// file of --inputs:
//   {"seconds": S, "touches": [{"t": T, "phase": "began|moved|stationary|ended|cancelled",
//                               "x": X, "y": Y}, ...]}
// T in seconds of game time from the start, X and Y pixels of the 540 x 960 screen, y upward.
#include <string>
#include <vector>

#include "app/templates/level_data.h"
#include "engine/core/result.h"
#include "engine/input/scripted_input.h"

namespace plow {

// The throws as drags, each starting `offset` seconds later than stored.
void AddSolution(eng::ScriptedInput& script, const std::vector<ThrowData>& throws, double offset);

struct TouchScript {
    float seconds = 0.0f;
    eng::ScriptedInput script;
};

eng::Result<TouchScript> LoadTouchScript(const std::string& path);

// A throw aimed at `angleDegrees` (0: screen right, 90: screen up = world +z) with `power` 0..1
// of the full launch speed: a drag from the screen's lower middle.
ThrowData MakeThrow(float at, float angleDegrees, float power);

}  // namespace plow
