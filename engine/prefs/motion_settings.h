#pragma once
// The player's reduced-motion setting, kept in the preferences store beside the other switches:
// key "reducedMotionON", 1 on, anything else (or nothing stored, the default) off. With it on the
// camera does not shake and screen fades run shorter. Whatever shakes the camera or fades the
// screen asks here with the world's Prefs service (null counts as off); the settings panel writes
// it with set_reduced_motion and saves the store when it saves the other switches.
#include "engine/prefs/prefs.h"

namespace eng::motion {

inline constexpr const char* kReducedMotionKey = "reducedMotionON";
// With reduced motion a fade takes this share of its time (never zero: a cut to black is harsher
// than a short fade).
inline constexpr float kReducedFadeShare = 0.25f;

bool reduced_motion(const Prefs* prefs);
// Stores the switch; does not save the file.
void set_reduced_motion(Prefs& prefs, bool on);

// A fade's length in seconds under the setting.
float fade_seconds(const Prefs* prefs, float seconds);
// What a camera shake's strength is multiplied by: 0 with reduced motion, else 1.
float shake_scale(const Prefs* prefs);

}  // namespace eng::motion
