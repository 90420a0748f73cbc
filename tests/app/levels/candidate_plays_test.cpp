// The solution search's plays on threads in one process: each world keeps to itself, so a play
// gives the same result on any thread, alone or beside others, and the stored solution wins.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/templates/level_data.h"

namespace plow {
namespace {

TEST(CandidatePlays, ThreadsGiveTheResultsOfOnePlayAtATime) {
    auto level = LoadLevelFile(
        (std::filesystem::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "01_first_bay.json")
            .string());
    ASSERT_TRUE(level.ok());
    const LevelData& l = level.value();
    ASSERT_FALSE(l.solution.empty());
    std::vector<Candidate> work;
    work.push_back({l.solution, l.solution.back().at + 60.0f, true, MainScene::kFrameTime});
    for (float angle : {0.0f, 90.0f, 200.0f, 300.0f})
        work.push_back({{MakeThrow(1.5f, angle, 0.8f)}, 7.5f, false, MainScene::kFrameTime});
    work.push_back(work.front());  // the same play again, on whichever thread takes it

    const std::vector<SimResult> alone = PlayCandidates(l, work, 1);
    const std::vector<SimResult> together = PlayCandidates(l, work, 4);
    ASSERT_EQ(together.size(), work.size());
    EXPECT_TRUE(alone[0].won);
    EXPECT_TRUE(together[0].won);
    EXPECT_TRUE(together.back().won);
    for (std::size_t i = 0; i < work.size(); ++i) {
        EXPECT_EQ(together[i].won, alone[i].won) << i;
        EXPECT_EQ(together[i].cleaned, alone[i].cleaned) << i;
        EXPECT_EQ(together[i].reachable, alone[i].reachable) << i;
        EXPECT_EQ(together[i].cleanSum, alone[i].cleanSum) << i;
        EXPECT_EQ(together[i].endTime, alone[i].endTime) << i;
        EXPECT_EQ(together[i].nearestDirty, alone[i].nearestDirty) << i;
    }
}

}  // namespace
}  // namespace plow
