#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
struct TempDir : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("plowpark-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json") << text;
    }
};
using PrefsTest = TempDir;
}  // namespace

TEST_F(PrefsTest, SurvivesARestart) {
    {
        Prefs p(dir);
        p.load();
        EXPECT_EQ(p.get_int("LevelIndex", 0), 0);
        p.set_int("LevelIndex", 4);
        p.set_int("LevelIndexPlayed", 5);
        p.set_int("quote\"and/slash", -7);
        ASSERT_TRUE(p.save());
    }
    Prefs again(dir);
    again.load();
    EXPECT_EQ(again.get_int("LevelIndex"), 4);
    EXPECT_EQ(again.get_int("LevelIndexPlayed"), 5);
    EXPECT_EQ(again.get_int("quote\"and/slash"), -7);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndDefaultsUsed) {
    struct Case {
        const char* text;
        const char* reported;
    };
    for (Case c : {Case{"{\"LevelIndex\": 3,", "not valid JSON"}, Case{"[1, 2]", "expected a JSON object"},
                   Case{"{\"LevelIndex\": \"3\"}", "/LevelIndex: expected an integer"},
                   Case{"{\"LevelIndex\": 1.5}", "/LevelIndex: expected an integer"},
                   Case{"{\"LevelIndex\": 99999999999}", "/LevelIndex: integer out of range"}}) {
        fs::remove_all(dir);
        write(c.text);
        log::Capture cap;
        Prefs p(dir);
        p.load();
        EXPECT_EQ(p.get_int("LevelIndex", 0), 0) << c.text;
        ASSERT_EQ(cap.errors().size(), 1u) << c.text;
        EXPECT_NE(cap.errors()[0].find(c.reported), std::string::npos) << cap.errors()[0];
        EXPECT_NE(cap.errors()[0].find("prefs.json"), std::string::npos);
        EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt")) << c.text;
        EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    }
    // A second corrupt file does not overwrite the first backup.
    write("garbage");
    Prefs p(dir);
    log::Capture cap;
    p.load();
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt.1"));
}

TEST_F(PrefsTest, InMemoryWithoutADirectory) {
    Prefs p;
    p.set_int("a", 1);
    EXPECT_TRUE(p.save());
    EXPECT_EQ(p.get_int("a"), 1);
}
