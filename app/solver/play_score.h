#pragma once
// How a search ranks plays of a level: a win, then a completion, above any unfinished play, which
// is ranked by the bays it got clean and reachable and by how close the robot ended to the next.
#include "app/solver/level_sim.h"

namespace plow {

inline double PlayScore(const SimResult& r) {
    if (r.won) return 2e6 + r.chargesLeft;
    if (r.complete) return 1e6 + r.chargesLeft;
    if (r.lost) return -1e6;  // nothing can follow a lost level
    // Closer to a slot still to clean is better: a throw that misses still sets up the next one.
    return r.cleaned * 100.0 + r.reachable * 100.0 + r.cleanSum * 0.5 - 2.0 * r.nearestDirty;
}

}  // namespace plow
