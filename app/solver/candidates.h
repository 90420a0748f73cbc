#pragma once
// Plays many candidate throw lists of one level at once, one world per thread in this process:
// each world keeps its own registries, so the plays never see each other.
#include <vector>

#include "app/solver/level_sim.h"
#include "app/templates/level_data.h"

namespace plow {

struct Candidate {
    std::vector<ThrowData> throws;
    float until = 0.0f;
    bool toWin = false;
    float firstFrame = 0.0f;
};

// Threads used when asked for 0 or fewer: one per core.
int DefaultThreads();

// The result of each candidate, in the candidates' order, played on `threads` threads. A play's
// result does not depend on the thread it ran on or on the plays before it. Every play's world
// logs to `log`, from whichever thread plays it (so a sink given here must be safe across
// threads); null: the process's sink.
std::vector<SimResult> PlayCandidates(const LevelData& level,
                                      const std::vector<Candidate>& candidates, int threads,
                                      eng::log::LogSink* log = nullptr);

}  // namespace plow
