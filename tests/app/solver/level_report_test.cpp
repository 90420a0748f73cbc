// The level report on a small set: a hand-worked level (one bay straight ahead of the robot, won by
// one full throw), the same layout again under another file, and a level nobody can win.
#include "app/solver/level_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autoplay/autoplay.h"

namespace plow {
namespace {

LevelData Parse(const std::string& text, const std::string& file) {
    auto r = ParseLevel(text, file);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.value();
}

// The robot at (0, -11), the bay's centre 17 units straight ahead: a full throw slides about 20
// units, through the bay's centre. One charge does it; the level gives two.
LevelData StraightAhead(const std::string& file) {
    LevelData l = Parse(R"({"name": "Straight ahead", "chapter": "Straight bays", "charges": 2,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10},
      "robot": {"position": [0, -11]},
      "slots": [{"position": [0, 6]}],
      "cars": {"start": [0, -17]}})",
                        file);
    l.solution = {MakeThrow(1.5f, 90.0f, 1.0f)};
    return l;
}

// The bay is boxed in by tall walls the robot bounces off and the cars cannot pass.
LevelData WalledIn() {
    return Parse(R"({"name": "Walled in", "charges": 1,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10},
      "robot": {"position": [0, -11]},
      "slots": [{"position": [0, 6]}],
      "obstacles": [{"position": [0, 1.5], "size": [7, 1], "height": 2},
                    {"position": [0, 10.5], "size": [7, 1], "height": 2},
                    {"position": [-3.5, 6], "size": [1, 10], "height": 2},
                    {"position": [3.5, 6], "size": [1, 10], "height": 2}],
      "cars": {"start": [0, -17]}})",
                 "walled_in.json");
}

TEST(LevelReport, FiguresOfAHandWorkedLevelAnUnwinnableOneAndARepeatedLayout) {
    ReportOptions o;
    o.directions = 8;  // 0, 45, 90, ... degrees: straight ahead is in the sample
    o.powers = {0.6f, 1.0f};
    o.searchDirections = 8;
    o.searchPowers = {0.6f, 1.0f};
    o.jobs = 4;
    const std::vector<LevelReport> r =
        ReportLevels({StraightAhead("straight.json"), WalledIn(), StraightAhead("again.json")}, o);
    ASSERT_EQ(r.size(), 3u);

    const LevelReport& straight = r[0];
    EXPECT_TRUE(straight.winnable);
    EXPECT_EQ(straight.chargesGiven, 2);
    EXPECT_EQ(straight.fewestCharges, 1);
    EXPECT_EQ(straight.sample, 16);
    EXPECT_GE(straight.forgiving, 1);  // at least the stored throw itself
    EXPECT_LT(straight.forgiving, straight.sample) << "throwing backwards cannot win";
    // The throw at 1.5 s, about 2.3 s of slide, the half-second check and the car's drive.
    EXPECT_GT(straight.solutionSeconds, 3.5f);
    EXPECT_LT(straight.solutionSeconds, 10.0f);
    EXPECT_EQ(straight.chapter, "Straight bays");

    EXPECT_FALSE(r[1].winnable);
    EXPECT_EQ(r[1].fewestCharges, -1);
    EXPECT_EQ(r[1].solutionSeconds, -1.0f);
    EXPECT_EQ(r[2].sameLayoutAs, "straight.json");
    EXPECT_TRUE(r[0].sameLayoutAs.empty() && r[1].sameLayoutAs.empty());

    std::ostringstream out;
    PrintReport(r, out);
    EXPECT_NE(out.str().find("walled_in.json: unwinnable"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("again.json: the same layout as straight.json"), std::string::npos);
    EXPECT_NE(out.str().find("straight.json"), std::string::npos);
}

}  // namespace
}  // namespace plow
