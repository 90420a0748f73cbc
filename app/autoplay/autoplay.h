#pragma once
// Touches for headless play: a level's stored solution as scripted drags (and the scripted-touch
// file of --inputs, touch_script.h).
#include <string>
#include <vector>

#include "app/autoplay/touch_script.h"
#include "app/templates/level_data.h"
#include "engine/core/result.h"
#include "engine/input/scripted_input.h"

namespace plow {

// The throws as drags, each starting `offset` seconds later than stored.
void AddSolution(eng::ScriptedInput& script, const std::vector<ThrowData>& throws, double offset);

// A throw aimed at `angleDegrees` (0: screen right, 90: screen up = world +z) with `power` 0..1
// of the full launch speed: a drag from the screen's lower middle.
ThrowData MakeThrow(float at, float angleDegrees, float power);

// The same throw aimed `degrees` further counter-clockwise and with its power times
// `powerScale` (a drag past full power is read as full power first, so a harder full-power
// throw stays a full-power one).
ThrowData NudgeThrow(ThrowData t, float degrees, float powerScale);

// A player's small errors, for judging how forgiving a play is: each throw aimed 3 degrees either
// way, or thrown 10 % harder or softer, one at a time.
inline constexpr float kNudgeDegrees = 3.0f;
inline constexpr float kNudgePower = 0.10f;
// Every variant of `throws` with exactly one throw nudged, four per throw.
std::vector<std::vector<ThrowData>> OneThrowNudges(const std::vector<ThrowData>& throws);
// The same drag along a direction given as a unit vector on the screen (x right, y up), worked
// out in double with no trigonometry: the same pixels on every machine.
ThrowData ThrowAlong(float at, double dx, double dy, float power);

}  // namespace plow
