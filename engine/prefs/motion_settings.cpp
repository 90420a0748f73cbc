/*
 * Each query reads the store afresh and nothing is cached here, so a switch flipped with
 * set_reduced_motion counts from the next call on.
 */
#include "engine/prefs/motion_settings.h"

namespace eng::motion {

bool reduced_motion(const Prefs* prefs) {
    return prefs && prefs->get_int(kReducedMotionKey, 0) == 1;
}

void set_reduced_motion(Prefs& prefs, bool on) {
    prefs.set_int(kReducedMotionKey, on ? 1 : 0);
}

float fade_seconds(const Prefs* prefs, float seconds) {
    return reduced_motion(prefs) ? seconds * kReducedFadeShare : seconds;
}

float shake_scale(const Prefs* prefs) {
    return reduced_motion(prefs) ? 0.0f : 1.0f;
}

}  // namespace eng::motion
