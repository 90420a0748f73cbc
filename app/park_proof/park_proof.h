#pragma once
// Proof before play: a generated park is shown only once the solver has won it. Candidates are
// drawn from the park's sequence (level_generator.h) one after another; each is solved by the
// beam search (beam_search.h) with throws aimed at the bays still to clean, straight and off the
// side walls, and accepted when
//   - a play completes it and wins from every physics-step phase with the charges it is given:
//     the fewest the search spent plus the difficulty's slack;
//   - its forgiving count falls in the difficulty's band: of the report's first-throw sample
//     (48 directions x 5 powers) the throws within 15 degrees of the stored first throw that win
//     when the stored later throws follow (throws farther off almost never do).
// Otherwise the next candidate is drawn. Same seed and difficulty, same park: every step is
// integer or plain IEEE arithmetic and the plays are deterministic.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/level_generator/level_generator.h"
#include "app/templates/level_data.h"
#include "engine/core/log.h"

namespace plow::gen {

struct ProofOptions {
    int jobs = 0;            // plays at once on threads; 0: one per core
    int maxCandidates = 60;  // candidates drawn before giving up
    int beam = 1;
    float spacing = 3.5f;                       // game seconds between throws
    const std::atomic<bool>* cancel = nullptr;  // set: stop at the next candidate
    // Called after each candidate with the number drawn so far (for a progress indicator).
    std::function<void(int drawn)> progress;
    // Where the plays' worlds log, from the proof's threads (a sink safe across threads, such as
    // eng::log::ErrorStream for errors only); null: the process's sink.
    eng::log::LogSink* log = nullptr;
};

struct ProofStats {
    int drawn = 0;
    int unsolved = 0;  // no play found that wins from every phase
    int unfair = 0;    // forgiving count outside the band
    int invalid = 0;   // the laid-out file did not load (a generator fault, never expected)
    int plays = 0;     // headless plays run
    int rejected() const { return unsolved + unfair + invalid; }
};

struct ProvenPark {
    ParkId id;
    LevelData level;   // with its charges and its solution
    std::string json;  // the level file
    int fewest = 0;    // charges the solution spends
    int forgiving = 0;
    int sample = 0;  // first throws tried for the forgiving count
};

// Nothing when every candidate was rejected or the proof was cancelled; `stats` says which.
std::optional<ProvenPark> ProvePark(ParkId id, const ProofOptions& options,
                                    ProofStats* stats = nullptr);

}  // namespace plow::gen
