// The layout alone (no proof): the same seed gives the same parks, every candidate is a level
// file that loads and passes the level checks, bays never overlap, and the mix grows with the
// difficulty.
#include <gtest/gtest.h>

#include <set>

#include "app/level_generator/level_generator.h"
#include "app/templates/level_template.h"

namespace plow::gen {
namespace {

// Sequences a and b share one id and must agree round by round, while c changes only the seed and
// d only the difficulty, so each part of the id is shown to matter.
TEST(ParkLayout, TheSameSeedGivesTheSameParksAndOtherSeedsOthers) {
    ParkSequence a({42u, 6}), b({42u, 6}), c({43u, 6}), d({42u, 7});
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        const std::string ja = LevelToJson(a.Next().level);
        EXPECT_EQ(ja, LevelToJson(b.Next().level));
        seen.insert(ja);
        seen.insert(LevelToJson(c.Next().level));
        seen.insert(LevelToJson(d.Next().level));
    }
    // Five rounds of three differing sequences give 5 x 3 = 15 texts. The set drops duplicates, so
    // a park repeated within one sequence would lower the count as surely as one shared between
    // two.
    EXPECT_EQ(seen.size(), 15u);
}

TEST(ParkLayout, EveryCandidateLoadsAndPassesTheLevelChecks) {
    for (int difficulty = kMinDifficulty; difficulty <= kMaxDifficulty; ++difficulty) {
        const DifficultyProfile& p = ProfileFor(difficulty);
        for (std::uint32_t seed = 0; seed < 30; ++seed) {
            ParkSequence sequence({seed, difficulty});
            for (int n = 0; n < 3; ++n) {
                const ParkSequence::Candidate c = sequence.Next();
                const std::string text = LevelToJson(c.level);
                auto parsed = ParseLevel(text, "generated.json");
                // Fatal, because the checks below read parsed.value(), which needs a successful
                // parse.
                ASSERT_TRUE(parsed) << parsed.error().message() << "\n" << text;
                ASSERT_TRUE(CheckLevelSettings(parsed.value())) << text;
                // Written back, the loaded level is the same file.
                EXPECT_EQ(LevelToJson(parsed.value()), text);

                const LevelData& l = parsed.value();
                EXPECT_GE(static_cast<int>(l.slots.size()), p.baysMin) << text;
                EXPECT_LE(static_cast<int>(l.slots.size()), p.baysMax) << text;
                // Slack is read from the candidate, while the bay counts above come from the level
                // parsed back from its text.
                EXPECT_GE(c.slack, p.slackMin);
                EXPECT_LE(c.slack, p.slackMax);
                for (std::size_t i = 0; i < l.slots.size(); ++i)
                    for (std::size_t j = i + 1; j < l.slots.size(); ++j) {
                        const eng::Vec2 d = l.slots[i].position - l.slots[j].position;
                        // Distance on one axis is enough: bays offset by (4.5, 0) pass, and so do
                        // bays offset by (0, 7), but (4, 6) fails because it falls short on both.
                        EXPECT_TRUE(std::abs(d.x) >= 4.5f || std::abs(d.y) >= 7.0f) << text;
                    }
                if (difficulty == 1) {
                    EXPECT_TRUE(l.obstacles.empty() && l.batteries.empty() && !l.tollBooth);
                }
            }
        }
    }
}

TEST(ParkLayout, TheMixGrowsWithTheDifficulty) {
    // Totals over the first candidate of 40 seeds are compared, so a single park may still have
    // fewer bays than one of a lower difficulty.
    auto features = [](int difficulty) {
        int bays = 0, things = 0;
        for (std::uint32_t seed = 0; seed < 40; ++seed) {
            const LevelData l = ParkSequence({seed, difficulty}).Next().level;
            bays += static_cast<int>(l.slots.size());
            things +=
                static_cast<int>(l.obstacles.size() + l.batteries.size()) + (l.tollBooth ? 1 : 0);
        }
        return std::pair{bays, things};
    };
    const auto [bays1, things1] = features(1);
    const auto [bays5, things5] = features(5);
    const auto [bays10, things10] = features(10);
    EXPECT_LT(bays1, bays5);
    EXPECT_LT(bays5, bays10);
    EXPECT_EQ(things1, 0);
    EXPECT_LT(things5, things10);
}

TEST(ParkLayout, DailyAndEndlessSeeds) {
    EXPECT_EQ(DailySeed(20000), DailySeed(20000));
    EXPECT_NE(DailySeed(20000), DailySeed(20001));
    EXPECT_NE(EndlessSeed(5u, 0), EndlessSeed(5u, 1));
    EXPECT_EQ(EndlessDifficulty(0), 1);
    // Neighbouring indexes may share a difficulty; only a drop fails.
    for (int i = 1; i < 40; ++i) EXPECT_GE(EndlessDifficulty(i), EndlessDifficulty(i - 1));
    // Far along the run the difficulty rests at the maximum instead of growing past it.
    EXPECT_EQ(EndlessDifficulty(1000), kMaxDifficulty);
}

}  // namespace
}  // namespace plow::gen
