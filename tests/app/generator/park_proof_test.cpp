// Proof before play on a fixed sample of seeds and difficulties: every park is proven, loads,
// is won by its stored solution played headless as the game plays it, has charges and a
// forgiving count within its difficulty's band, and no two share a layout. The plowpark
// executable writes the same park with --generate, and the game wins it by --autoplay.
#include "app/park_proof/park_proof.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/solver/level_report.h"
#include "engine/core/log.h"

namespace plow::gen {
namespace {

namespace fs = std::filesystem;

// The plays' information lines are dropped, their errors shown (from the proof's threads).
struct Quiet {
    eng::log::ErrorStream errors{std::cerr};
    eng::log::ProcessScope scope{errors};
};

TEST(ParkProof, AFixedSampleIsProvenWinnableWithinItsBands) {
    Quiet quiet;
    std::set<std::string> layouts;
    for (const ParkId id : {ParkId{3u, 1}, ParkId{3u, 4}, ParkId{3u, 7}, ParkId{3u, 10}}) {
        ProofStats stats;
        const auto park = ProvePark(id, {}, &stats);
        ASSERT_TRUE(park) << EncodeShareCode(id) << ": " << stats.drawn << " drawn";
        EXPECT_EQ(stats.invalid, 0);

        auto loaded = ParseLevel(park->json, "generated.json");
        ASSERT_TRUE(loaded) << loaded.error().message();
        const LevelData& l = loaded.value();
        EXPECT_EQ(l.name, ParkName(id));
        ASSERT_FALSE(l.solution.empty());
        const auto played = PlayCandidates(
            l, {{l.solution, l.solution.back().at + 60.0f, true, MainScene::kFrameTime}}, 1);
        EXPECT_TRUE(played.front().won) << park->json;

        const DifficultyProfile& p = ProfileFor(id.difficulty);
        EXPECT_GE(l.charges - park->fewest, p.slackMin) << park->json;
        EXPECT_LE(l.charges - park->fewest, p.slackMax) << park->json;
        EXPECT_GE(park->forgiving, p.forgivingMin);
        EXPECT_LE(park->forgiving, p.forgivingMax);
        EXPECT_TRUE(layouts.insert(LayoutKey(l)).second) << "a repeated layout: " << park->json;
    }
}

TEST(ParkProof, TheSameIdGivesTheSameFileAndACancelStopsAtOnce) {
    Quiet quiet;
    const auto a = ProvePark({3u, 1}, {});
    ProofOptions one;
    one.jobs = 1;  // the plays' results never depend on the threads they ran on
    const auto b = ProvePark({3u, 1}, one);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->json, b->json);

    std::atomic<bool> cancel{true};
    ProofOptions cancelled;
    cancelled.cancel = &cancel;
    ProofStats stats;
    EXPECT_FALSE(ProvePark({3u, 1}, cancelled, &stats));
    EXPECT_EQ(stats.drawn, 0);
}

struct GenerateCommand : ::testing::Test {
    fs::path tmp = fs::temp_directory_path() / ("plow_generate_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(tmp / "assets" / "levels"); }
    void TearDown() override { fs::remove_all(tmp); }
    int Run(const std::string& args) {
        const std::string cmd = std::string(PLOWPARK_BIN) + " " + args + " > " +
                                (tmp / "out").string() + " 2> " + (tmp / "err").string();
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(GenerateCommand, WritesTheProvenParkThatTheGameThenWins) {
    const fs::path levels = tmp / "assets" / "levels";
    ASSERT_EQ(Run("--generate 3 --difficulty 1 --out " + (levels / "park.json").string()), 0)
        << Read(tmp / "err");
    EXPECT_NE(Read(tmp / "err").find("park " + EncodeShareCode({3u, 1}) + ": difficulty 1"),
              std::string::npos)
        << Read(tmp / "err");
    // Standard output gets the same file when no --out is given.
    ASSERT_EQ(Run("--generate 3 --difficulty 1"), 0);
    EXPECT_EQ(Read(tmp / "out"), Read(levels / "park.json"));

    std::ofstream(levels / "set.json") << R"({"levels": ["park.json"]})";
    ASSERT_EQ(Run("--headless --autoplay --assets " + (tmp / "assets").string()), 0)
        << Read(tmp / "out") << Read(tmp / "err");
    EXPECT_NE(Read(tmp / "out").find("1 passed, 0 failed"), std::string::npos);
}

TEST_F(GenerateCommand, BadArgumentsGiveOneErrorAndNoFile) {
    for (const char* args : {"--generate 5", "--difficulty 3", "--generate 5 --difficulty 0",
                             "--generate 5 --difficulty 11", "--generate -1 --difficulty 3",
                             "--generate 4294967296 --difficulty 3", "--generate x --difficulty 3",
                             "--out f.json", "--generate 5 --generate 6 --difficulty 3"})
        EXPECT_EQ(Run(args), 2) << args;
    EXPECT_EQ(
        Run("--generate 3 --difficulty 1 --out " + (tmp / "no" / "such" / "dir.json").string()), 1);
    EXPECT_NE(Read(tmp / "err").find("cannot be written"), std::string::npos);
}

}  // namespace
}  // namespace plow::gen
