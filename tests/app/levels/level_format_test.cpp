// The level file format: a good level parses with its documented defaults; each broken field
// gets one error naming the file, the JSON pointer and what was expected; level set names stay
// inside the levels directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/templates/level_data.h"
#include "app/templates/level_set_file.h"
#include "app/templates/level_template.h"

namespace plow {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Feeds the level parser one good level and many copies of it with a single fault, then checks
// which field each error names. The tests edit the JSON tree, dump it to text and pass that to
// ParseLevel, so every case goes through the same path as a file's contents. Some limits are left
// to CheckLevelSettings, a second step that takes an already parsed level. The last tests build a
// small directory tree on disk to check how level names are resolved and how a set with bad
// entries loads.
json GoodLevel() {
    // Several optional fields are left out on purpose, such as the first slot's size, the snow's
    // block size and the robot's force, because the first test reads their defaults. Adding one
    // here would stop that test from checking the default.
    return json::parse(R"({
      "name": "Test", "charges": 3,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10},
      "robot": {"position": [0, -11]},
      "slots": [{"position": [0, 6]}, {"position": [4, 6], "yaw": 90, "size": [3, 6]}],
      "cars": {"start": [0, -17], "step": [0, -5]},
      "obstacles": [{"shape": "circle", "position": [3, 0], "radius": 1}],
      "batteries": [[1, 2]],
      "tollBooth": {"position": [4, -17], "laneFrom": [0, -20], "laneTo": [0, -8]},
      "solution": [{"at": 1.5, "from": [270, 300], "to": [270, 405]}]
    })");
}

// Called with a limit plus one and a valid item, so that the count is the only thing wrong with
// the list.
json Repeated(const json& item, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(item);
    return a;
}

TEST(LevelFormat, AGoodLevelParsesWithItsDefaults) {
    auto r = ParseLevel(GoodLevel().dump(), "good.json");
    ASSERT_TRUE(r.ok()) << r.error().message();
    const LevelData& l = r.value();
    EXPECT_EQ(l.slots.size(), 2u);
    EXPECT_EQ(l.slots[0].size, eng::Vec2(3.0f, 5.5f));
    EXPECT_EQ(l.slots[1].yaw, 90.0f);
    EXPECT_EQ(l.snow.blockSize, 2.0f);
    EXPECT_EQ(l.robotMaxForce, kRobotLaunchSpeed);
    EXPECT_EQ(l.cleanThreshold, kDefaultCleanThreshold);
    EXPECT_EQ(l.cars.stoppingDistance, 0.05f);
    ASSERT_TRUE(l.tollBooth.has_value());
    EXPECT_EQ(l.tollBooth->laneWidth, 5.0f);
    EXPECT_EQ(l.solution.at(0).duration, 0.3f);
    EXPECT_TRUE(CheckLevelSettings(l).ok());

    // Bounds hold as the floats the values become: a pair at a float bound is inside it.
    json j = GoodLevel();
    // As a double, 0.1 is slightly less than the float 0.1f (about 0.1000000015). Comparing the
    // raw double with the float bound would reject this size, so it passes only if the value is
    // made a float first.
    j["obstacles"][0] = {{"position", {3, 0}}, {"size", {0.1, 0.1}}};
    auto small = ParseLevel(j.dump(), "small.json");
    ASSERT_TRUE(small.ok()) << small.error().message();
    EXPECT_EQ(small.value().obstacles[0].size, eng::Vec2(0.1f, 0.1f));
}

TEST(LevelFormat, EachBrokenFieldIsNamedWithItsPointer) {
    struct Case {
        const char* pointer;  // what to change (JSON pointer); null value removes it
        json value;
        const char* field;  // the field the error must name
    };
    // The named field can be coarser than the changed one: a bad /ground/min/0 is reported as
    // /ground/min, and a bad /solution/0/to as /solution/0. Several values sit just past a limit,
    // such as 1.01, 0.99 and 0.0999999, so moving a bound in the parser can mean changing its case
    // here.
    const Case cases[] = {
        {"/charges", nullptr, "/charges"},
        {"/charges", 0, "/charges"},
        {"/charges", 2.5, "/charges"},
        {"/snow/columns", 100000, "/snow/columns"},
        {"/snow/blockSize", 0, "/snow/blockSize"},
        {"/snow/blockSize", -1, "/snow/blockSize"},
        {"/snow/depth", "deep", "/snow/depth"},
        {"/ground/max", json::array({-20, 30}), "/ground/max"},
        {"/ground/min/0", "x", "/ground/min"},
        {"/robot/position", json::array({99, 0}), "/robot/position"},
        {"/robot/maxForce", 0, "/robot/maxForce"},
        {"/robot/maxForce", 5.9, "/robot/maxForce"},    // the weakest launch would not count
        {"/robot/maxForce", 1e300, "/robot/maxForce"},  // beyond a float
        {"/cars/speed", 0.5, "/cars/speed"},
        {"/cars/acceleration", 0.99, "/cars/acceleration"},
        {"/slots", json::array(), "/slots"},
        {"/slots/1/position", json::array({1}), "/slots/1/position"},
        {"/slots/0/colour", "red", "/slots/0/colour"},
        {"/cars/stoppingDistance", 1.01, "/cars/stoppingDistance"},
        {"/obstacles/0/size", json::array({0.0999999, 1}), "/obstacles/0/size"},
        {"/obstacles", Repeated(GoodLevel()["obstacles"][0], kMaxObstacles + 1), "/obstacles"},
        {"/batteries", Repeated(json::array({1, 2}), kMaxBatteries + 1), "/batteries"},
        {"/cars/step", json::array({0, -20}), "/cars/step"},
        {"/obstacles/0/shape", "cone", "/obstacles/0/shape"},
        {"/batteries/0", json::array({1, 2, 3}), "/batteries/0"},
        {"/tollBooth/laneWidth", 0, "/tollBooth/laneWidth"},
        {"/solution/0/to", json::array({600, 100}), "/solution/0"},
        {"/cleanThreshold", 0, "/cleanThreshold"},
        {"/extra", 1, "/extra"},
    };
    for (const Case& c : cases) {
        json j = GoodLevel();
        // Removal takes only the last part of the pointer and erases it from the top level, so a
        // null value works for fields like /charges but not for nested ones. Assignment creates
        // members that are missing, which is how /extra and /snow/blockSize get in.
        if (c.value.is_null())
            j.erase(json::json_pointer(c.pointer).back());
        else
            j[json::json_pointer(c.pointer)] = c.value;
        auto r = ParseLevel(j.dump(), "broken.json");
        // Has to be an ASSERT: the lines below read the error, which exists only when parsing
        // failed.
        ASSERT_FALSE(r.ok()) << c.pointer;
        EXPECT_EQ(r.error().file, "broken.json");
        EXPECT_EQ(r.error().field, c.field) << c.pointer << ": " << r.error().message();
        EXPECT_FALSE(r.error().expected.empty());
    }
    // The text is 14 characters long, so byte 15 is the place just after its end, where the parser
    // still wanted another key.
    auto r = ParseLevel("{\"charges\": 3,", "cut.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "cut.json: not valid JSON (at byte 15)");
    // 1e400 is well-formed JSON but larger than the biggest double, about 1.8e308, so the message
    // speaks of the range and gives no byte position.
    auto huge = ParseLevel("{\"charges\": 1e400}", "huge.json");
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().message(),
              "huge.json: not valid JSON (a number beyond the range of a double)");
}

TEST(LevelFormat, GroundOutsideTheNavigationBoxIsRejectedAtTheBuildCheck) {
    json j = GoodLevel();
    // The ground now runs from x = -10 to 50. The parser accepts that, and only the settings check
    // turns it down.
    j["ground"]["max"] = json::array({50, 14});
    auto r = ParseLevel(j.dump(), "wide.json");
    ASSERT_TRUE(r.ok());
    auto c = CheckLevelSettings(r.value());
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.error().field, "/ground");
}

// Each test gets a fresh tree with a levels directory and, beside it, an outside directory that no
// level name may reach.
struct LevelDirTest : ::testing::Test {
    fs::path root =
        fs::temp_directory_path() / ("plow_level_dir_test_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "levels" / "sub");
        fs::create_directories(root / "outside");
        // The forbidden file really exists, so a refusal cannot be put down to a missing file. The
        // temporary stream closes at the end of the statement, which writes the contents out
        // before anything reads them.
        std::ofstream(root / "outside" / "secret.json") << "{}";
        std::ofstream(root / "levels" / "sub" / "a.json") << GoodLevel().dump();
        // This name has no dots in it and lies inside levels; only following the link shows that
        // it leads out.
        fs::create_symlink(root / "outside" / "secret.json", root / "levels" / "link.json");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(LevelDirTest, NamesResolveOnlyInsideTheLevelsDirectory) {
    const fs::path dir = root / "levels";
    EXPECT_TRUE(ResolveLevelName(dir, "sub/a.json", "set.json", "/levels/0").ok());
    // The second name starts in a real subdirectory and then climbs two steps, ending in
    // root/outside, so looking only at how a name begins would not catch it.
    for (const char* bad :
         {"../outside/secret.json", "sub/../../outside/secret.json", "link.json"}) {
        auto r = ResolveLevelName(dir, bad, "set.json", "/levels/3");
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().field, "/levels/3");
    }
    // Joining a path with an absolute one drops the left side, so a plain join of dir and this
    // name would give the outside file itself.
    auto abs =
        ResolveLevelName(dir, (root / "outside" / "secret.json").string(), "set.json", "/levels/1");
    EXPECT_FALSE(abs.ok());
}

TEST_F(LevelDirTest, ABadEntryKeepsItsErrorAndTheRestLoads) {
    // One entry of each kind: good, outside the directory, missing, and the first one repeated.
    // The result keeps all four in their places, so an index in the result is also the index in
    // the error's pointer.
    std::ofstream(root / "levels" / "set.json")
        << R"({"levels": ["sub/a.json", "../outside/secret.json", "missing.json", "sub/a.json"]})";
    auto set = LoadLevelSetFile(root / "levels" / "set.json");
    ASSERT_TRUE(set.ok());
    auto levels = LoadLevels(set.value());
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_TRUE(levels[0].data.has_value());
    EXPECT_TRUE(levels[1].error.has_value());
    EXPECT_EQ(levels[1].error->field, "/levels/1");
    EXPECT_TRUE(levels[2].error.has_value());
    EXPECT_TRUE(levels[3].data.has_value());

    // Opening the stream again empties the old file. Here the list itself has the wrong type, so
    // loading the set fails as a whole instead of entry by entry.
    std::ofstream(root / "levels" / "set.json") << R"({"levels": "a.json"})";
    auto badSet = LoadLevelSetFile(root / "levels" / "set.json");
    ASSERT_FALSE(badSet.ok());
    EXPECT_EQ(badSet.error().field, "/levels");
}

}  // namespace
}  // namespace plow
