#pragma once
// The solution search: a beam search over throws, one throw every `spacing` game seconds, each
// depth's candidates played out on threads (candidates.h). The plays are ranked by PlayScore; the
// best `beam` carry on to the next throw. At the first depth where plays complete the level, the
// best completing plays are checked against every physics-step phase, and the first that wins
// from all of them is the solution.
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "app/solver/level_sim.h"
#include "app/templates/level_data.h"

namespace plow {

struct BeamSearchOptions {
    int beam = 3;
    float spacing = 6.0f;  // game seconds between throws
    int jobs = 0;          // plays at once on threads; 0: one per core
    int maxThrows = -1;    // -1: one per charge plus one per battery
    int phaseChecks = 24;  // completing plays of a depth checked against every phase
    // Above 0: of the completing plays of a depth, up to this many (spread over the ranking) are
    // weighed by ForgivingWins, and the phase checks go through them most forgiving first.
    int forgivingPicks = 0;
    // The throws to try at game time `at` after a play that ended in `state` (null before the
    // first throw). Unset: GridThrows over 48 directions and five powers.
    std::function<std::vector<ThrowData>(float at, const SimResult* state)> candidates;
    // Whether a completing play is the solution. Unset: WinsEveryPhase.
    std::function<bool(const std::vector<ThrowData>&, const SimResult&)> accept;
    std::ostream* log = nullptr;  // one line a depth
    // Where the plays' worlds log, from the search's threads (a sink safe across threads);
    // null: the process's sink.
    eng::log::LogSink* playLog = nullptr;
};

struct BeamSearchResult {
    std::vector<ThrowData> throws;
    SimResult play;  // the found play's result at its first phase
    int plays = 0;   // plays the search ran, the default phase checks included
};

// How many of the play's variants still complete the level: each throw nudged alone (aimed 3
// degrees either way, 10 % harder or softer; OneThrowNudges), and the first throw turned one or
// two of the search's 7.5 degree steps either way at three powers, so the later throws of a
// forgiving play still win from where a rough first throw left the robot.
int ForgivingWins(const LevelData& level, const std::vector<ThrowData>& throws, int jobs,
                  eng::log::LogSink* playLog = nullptr);

// Nothing when no found play wins from every phase.
std::optional<BeamSearchResult> BeamSearch(const LevelData& level, const BeamSearchOptions& o);

// Throws at `at` every 360/directions degrees from screen right, at each power.
std::vector<ThrowData> GridThrows(float at, int directions, const std::vector<float>& powers);

// The physics steps (0.02 s) fall differently against the 1/60 s frames depending on when a
// level loads in a longer run; six first-frame lengths cover the phases. True when `throws` win
// from all of them.
bool WinsEveryPhase(const LevelData& level, const std::vector<ThrowData>& throws, int jobs,
                    eng::log::LogSink* playLog = nullptr);
inline constexpr int kPhases = 6;

}  // namespace plow
