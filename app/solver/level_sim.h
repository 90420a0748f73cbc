#pragma once
// One headless play of one level with given throws, for the solution search: the same main scene,
// level template and touch path as the game, with progress kept in memory.
#include <vector>

#include "app/templates/level_data.h"
#include "engine/core/log.h"

namespace plow {

struct SimResult {
    bool complete = false;  // every slot clean and reachable: the cars were sent
    bool won = false;       // the last car parked
    bool lost = false;
    int cleaned = 0;        // slots reported clean
    int reachable = 0;      // slots whose car has a complete path to them now
    float cleanSum = 0.0f;  // sum of the slots' clean percentages (0..100 each)
    float endTime = 0.0f;   // game seconds from the level's load
    int chargesLeft = 0;
    float nearestDirty = 0.0f;  // from the robot to the closest slot not yet clean (0: none)
    // At the play's end every slot showed clean and not marked unreachable: what the player
    // reads as a won park.
    bool allGreen = false;
    eng::Vec2 robot{0.0f};   // where the robot was at the end, on the ground (x, z)
    unsigned cleanMask = 0;  // bit i: slot i reported clean
};

// Plays `level` with `throws` (times from the level's load) until `until` game seconds after
// the load, or until the win (toWin) or the completion (otherwise) or a loss. firstFrame is the
// first frame's length: varying it shifts the physics steps against the frames, as a level that
// loads at another moment of a longer run sees them. The play's world logs to `log` (null: the
// process's sink).
SimResult Simulate(const LevelData& level, const std::vector<ThrowData>& throws, float until,
                   bool toWin, float firstFrame, eng::log::LogSink* log = nullptr);

}  // namespace plow
