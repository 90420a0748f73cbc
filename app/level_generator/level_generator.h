#pragma once
// Car parks laid out from a seed and a difficulty (1 to 10), in the level format. The ideas of the
// hand-made chapters (bays in line and at angles, several bays, walls with gaps, cones,
// batteries, the toll booth, two rows, corner bays, tight charges) come in a mix that grows with
// the difficulty; the profile table below says how. Everything is drawn from the park's own
// PCG32 stream and placed on a half- or quarter-unit grid, so a seed gives the same parks on every
// machine.
//
// A laid-out park is only a candidate: it carries generous charges and no solution until the
// proof (app/solver/park_proof.h) solves it, sets its charges and accepts or rejects it.
#include <array>
#include <cstdint>
#include <string>

#include "app/level_generator/pcg32.h"
#include "app/level_generator/share_code.h"
#include "app/templates/level_data.h"

namespace plow::gen {

// What a difficulty asks of a park, and the band its measured figures must fall in. Chances in
// percent; the bands are the proof's measures (see park_proof.h).
struct DifficultyProfile {
    int baysMin, baysMax;
    int bayXMax, bayZMin, bayZMax;  // where bay centres may stand, in half units
    int yawChance;                  // each bay (not a corner bay) turned
    int maxYaw;                     // degrees, in steps of 5 from 15
    int conesMin, conesMax;
    int wallChance;
    int batteryChance;
    int boothChance;
    int cornerChance;                // two bays turned into the far corners
    int robotShift;                  // the robot's start up to this many units off the middle
    int slackMin, slackMax;          // charges given beyond the fewest the proof's search spent
    int forgivingMin, forgivingMax;  // winning first throws near the stored one
};

const DifficultyProfile& ProfileFor(int difficulty);

// The candidate parks of one seed and difficulty, in the order the proof tries them.
class ParkSequence {
  public:
    explicit ParkSequence(ParkId id);
    struct Candidate {
        LevelData level;
        int slack = 0;  // the spare charges it is to be given
    };
    Candidate Next();
    int drawn() const { return drawn_; }
    ParkId id() const { return id_; }

  private:
    ParkId id_;
    Pcg32 rng_;
    int drawn_ = 0;
};

// The display name and chapter a generated park carries.
std::string ParkName(ParkId id);
std::string ParkChapter(int difficulty);

// The daily park's seed: the same for everyone on the UTC day `daysSinceEpoch` (days since
// 1970-01-01), at kDailyDifficulty.
std::uint32_t DailySeed(std::int64_t daysSinceEpoch);
inline constexpr int kDailyDifficulty = 5;

// An endless run: the difficulty of its `index`-th park (0 for the first), rising from 1 to 10,
// and the seed of that park from the run's seed.
int EndlessDifficulty(int index);
std::uint32_t EndlessSeed(std::uint32_t runSeed, int index);

// The level as a level file (docs/levels.md), byte for byte the same wherever it is written.
std::string LevelToJson(const LevelData& level);

}  // namespace plow::gen
