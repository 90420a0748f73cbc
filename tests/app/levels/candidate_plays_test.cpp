// The solution search's plays on threads in one process: each world keeps to itself, so a play
// gives the same result on any thread, alone or beside others, and the stored solution wins.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/templates/level_data.h"
#include "engine/core/log.h"

namespace plow {
namespace {

eng::Result<LevelData> FirstBay() {
    return LoadLevelFile(
        (std::filesystem::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "01_first_bay.json")
            .string());
}

TEST(CandidatePlays, ThreadsGiveTheResultsOfOnePlayAtATime) {
    auto level = FirstBay();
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

// Each play's world logs to the sink the plays are handed, from whichever thread plays it, and
// nothing reaches the process's sink (the haptic requests are logged as detail lines).
TEST(CandidatePlays, PlaysOnThreadsLogToTheSinkTheyAreHanded) {
    auto level = FirstBay();
    ASSERT_TRUE(level.ok());
    const LevelData& l = level.value();
    const Candidate win{l.solution, l.solution.back().at + 60.0f, true, MainScene::kFrameTime};

    eng::log::Capture process;
    eng::log::Capture one(eng::log::Capture::Detached), four(eng::log::Capture::Detached);
    ASSERT_TRUE(PlayCandidates(l, {win}, 1, &one).front().won);
    const std::vector<SimResult> r = PlayCandidates(l, {win, win, win, win}, 4, &four);
    for (const SimResult& s : r) EXPECT_TRUE(s.won);
    ASSERT_FALSE(one.infos().empty());
    EXPECT_TRUE(one.contains("Vibration"));
    EXPECT_EQ(four.infos().size(), 4 * one.infos().size());
    EXPECT_EQ(four.errors().size(), 4 * one.errors().size());
    EXPECT_TRUE(process.infos().empty());
    EXPECT_TRUE(process.errors().empty());
}

}  // namespace
}  // namespace plow
