#pragma once
// Many headless plays of one level at once, for the solution search and the level report: each
// play runs in its own child process (the scene's statics and the navigation worker thread stay
// out of the caller), at most `jobs` at a time.
#include <vector>

#include "app/solver/level_sim.h"
#include "app/templates/level_data.h"

namespace plow {

struct PlayJob {
    std::vector<ThrowData> throws;
    float until = 0.0f;  // game seconds from the load
    bool toWin = false;  // play on to the win rather than stop at the completion
    float firstFrame = 0.0f;
};

// Results in the jobs' order; a play whose process fails gives a default SimResult.
std::vector<SimResult> RunPlays(const LevelData& level, const std::vector<PlayJob>& jobs,
                                int parallel);

// Orders plays for a search: a win, then a completion, above any unfinished play, which is
// ranked by the bays it got clean and reachable and by how close the robot ended to the next.
double PlayScore(const SimResult& r);

}  // namespace plow
