#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "packages/level_manager/level_loader_async.h"
#include "packages/level_manager/level_manager_debugger.h"
#include "packages/level_manager/level_save_manager.h"

using namespace game;

namespace {

// A level manager wired as the main scene wires it: requestLevel -> UpdateProgress, dataLoaded ->
// StartLoadingLevel, unlockedNewLevel -> UpdatePlayerTotalLevel. Levels are empty trees named
// "level <i>".
struct Manager {
    eng::World world;
    eng::Prefs prefs;
    LevelSet set{"levels"};
    IntList skippable{"skippable"};
    eng::Channel<int> requestLevel{"requestLevel"}, dataLoaded{"dataLoaded"};
    eng::Channel<> unlocked{"unlocked"}, loaded{"loaded"};
    eng::Variable<int> currentLevel{"currentLevel"}, levelsPlayed{"levelsPlayed"};
    GameObjectVariable currentObject{"currentLevelObject"};
    LevelSaveManager* store = nullptr;
    LevelLoaderAsync* loader = nullptr;
    LevelManagerDebugger* issuer = nullptr;
    std::vector<int> loads;  // indexes announced on dataLoaded

    Manager(std::filesystem::path dir, int levels, std::vector<int> skip = {}, int force = -1)
        : prefs(std::move(dir)) {
        prefs.load();
        world.services().set(&prefs);
        for (int i = 0; i < levels; ++i)
            set.Add({"level " + std::to_string(i), [](eng::GameObject&) {}});
        for (int s : skip) skippable.Add(s);
        // Built as a template so every field is in place before the creation hooks run.
        eng::ObjectTemplate tmpl{
            "LevelManager", [&](eng::GameObject& root) {
                issuer = &root.add_component<LevelManagerDebugger>();
                issuer->levelSet = &set;
                issuer->currentLevel = eng::ValueRef<int>(&currentLevel);
                issuer->requestLevel = &requestLevel;
                issuer->unlockedNewLevel = &unlocked;
                issuer->skippableLevelsIndex = skip.empty() ? nullptr : &skippable;
                issuer->forceLevel = force >= 0;
                issuer->forceLevelIndex = force;
                eng::GameObject& child = world.scene().create("Loader", &root.transform());
                store = &child.add_component<LevelSaveManager>();
                store->currentLevel = &currentLevel;
                store->levelsPlayed = &levelsPlayed;
                store->dataLoaded = &dataLoaded;
                loader = &child.add_component<LevelLoaderAsync>();
                loader->onLevelLoaded = &loaded;
                loader->currentLevelObject = &currentObject;
            }};
        world.scene().instantiate(tmpl);
        requestLevel.add_listener(this, "update", [this](int) { store->UpdateProgress(); });
        dataLoaded.add_listener(this, "load", [this](int i) {
            loads.push_back(i);
            loader->StartLoadingLevel(i);
        });
        unlocked.add_listener(this, "played", [this] { store->UpdatePlayerTotalLevel(); });
    }
    ~Manager() { world.services().set<eng::Prefs>(nullptr); }
    std::string OnScreen() {
        eng::GameObject* o = currentObject.get().get();
        return o ? o->name() : "";
    }
    int RootsNamed(const std::string& prefix) {
        int n = 0;
        for (eng::GameObject* o : world.scene().objects())
            if (o->name().rfind(prefix, 0) == 0 && !o->transform().parent()) ++n;
        return n;
    }
};

class LevelManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("plow_level_manager_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(LevelManagerTest, TenLevelWalkWithSkippablePairSurvivesRestarts) {
    std::vector<int> order;
    {
        Manager m(dir, 10, {0, 1});
        m.world.run_frames(3, 0.02f);
        EXPECT_EQ(m.levelsPlayed.get(), 1);
        for (int k = 0; k < 12; ++k) {
            m.issuer->NextLevelRaise();
            m.world.run_frames(3, 0.02f);
        }
        order = m.loads;
        EXPECT_EQ(m.OnScreen(), "level 4");
        EXPECT_EQ(m.levelsPlayed.get(), 13);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4}));

    // A restart resumes at the stored index and count; the wrap keeps skipping 0 and 1.
    Manager again(dir, 10, {0, 1});
    again.world.run_frames(3, 0.02f);
    EXPECT_EQ(again.OnScreen(), "level 4");
    EXPECT_EQ(again.levelsPlayed.get(), 13);
    for (int k = 0; k < 6; ++k) again.issuer->NextLevelRaise();
    EXPECT_EQ(again.loads, (std::vector<int>{4, 5, 6, 7, 8, 9, 2}));
    again.issuer->ReloadLevelRaise();
    EXPECT_EQ(again.loads.back(), 2);
    EXPECT_EQ(again.levelsPlayed.get(), 19);
}

TEST_F(LevelManagerTest, StoredProgressAndForcedStarts) {
    struct Case {
        const char* what;
        int storedIndex;   // -1: none stored
        int storedPlayed;  // -1: none stored
        int force;         // -1: no forced level
        int levels;
        int loaded, played;
    };
    const Case cases[] = {
        {"fresh install", -1, -1, -1, 10, 0, 1},
        {"stored 5, no played count", 5, -1, -1, 10, 5, 5},
        {"stored index and count", 3, 7, -1, 10, 3, 7},
        {"forced start wins over the stored index", 5, 6, 2, 10, 2, 6},
        {"negative stored index wraps into the set", -3, -1, -1, 10, 7, 1},
        {"huge stored index wraps", 1000003, 2, -1, 10, 3, 2},
        // Hand-edited files: nothing negative or absurd reaches the label.
        {"index and count at INT_MAX", INT_MAX, INT_MAX, -1, 10, 7, 999999},
        {"negative played count", 4, -7, -1, 10, 4, 1},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        {
            eng::Prefs p(dir);
            if (c.storedIndex != -1) p.set_int("LevelIndex", c.storedIndex);
            if (c.storedPlayed != -1) p.set_int("LevelIndexPlayed", c.storedPlayed);
            ASSERT_TRUE(p.save().ok());
        }
        Manager m(dir, c.levels, {}, c.force);
        m.world.run_frames(3, 0.02f);
        EXPECT_EQ(m.loads, std::vector<int>{c.loaded}) << c.what;
        EXPECT_EQ(m.levelsPlayed.get(), c.played) << c.what;
        // The next win counts on without overflowing (the count stops at its cap).
        m.issuer->NextLevelRaise();
        EXPECT_EQ(m.loads.back(), (c.loaded + 1) % c.levels) << c.what;
        EXPECT_EQ(m.levelsPlayed.get(), std::min(c.played + 1, 999999)) << c.what;
    }
}

TEST_F(LevelManagerTest, SkippingRules) {
    {  // A single-level set never skips and never writes the flag.
        Manager m(dir, 1, {0});
        m.world.frame(0.02f);
        m.issuer->NextLevelRaise();
        EXPECT_EQ(m.loads, (std::vector<int>{0, 0}));
        EXPECT_FALSE(m.prefs.has_key("IsEveryLevelPlayed"));
    }
    std::filesystem::remove_all(dir);
    {  // Skippable {3, 4}: a counter wrapping to 3 once everything was played yields 5.
        Manager m(dir, 6, {3, 4});
        m.world.frame(0.02f);
        m.prefs.set_int("IsEveryLevelPlayed", 1);
        m.currentLevel.set(9);
        m.store->UpdateProgress();
        EXPECT_EQ(m.loads.back(), 5);
    }
    std::filesystem::remove_all(dir);
    {  // A skippable last index wraps to the first level instead of running past the end;
        // a list naming every level stops after one round.
        Manager m(dir, 4, {3, 0});
        m.world.frame(0.02f);
        m.currentLevel.set(7);  // past the set: every level has been played
        m.store->UpdateProgress();
        EXPECT_EQ(m.loads.back(), 1);
        EXPECT_EQ(m.prefs.get_int("IsEveryLevelPlayed"), 1);
        m.skippable.Clear();
        for (int i = 0; i < 4; ++i) m.skippable.Add(i);
        m.currentLevel.set(3);
        m.store->UpdateProgress();
        EXPECT_GE(m.loads.back(), 0);
        EXPECT_LT(m.loads.back(), 4);
    }
}

TEST_F(LevelManagerTest, EmptySetLoadsNothingWithOneError) {
    eng::log::Capture capture;
    Manager m(dir, 0);
    m.world.run_frames(3, 0.02f);
    EXPECT_TRUE(m.loads.empty());
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(m.OnScreen(), "");
}

TEST_F(LevelManagerTest, BothKeysReachTheDiskTogetherAtEachRequest) {
    Manager m(dir, 5);
    m.world.frame(0.02f);
    m.issuer->NextLevelRaise();
    m.issuer->NextLevelRaise();
    // Read back what a killed process would leave: the file alone.
    eng::Prefs disk(dir);
    disk.load();
    EXPECT_EQ(disk.get_int("LevelIndex"), 2);
    EXPECT_EQ(disk.get_int("LevelIndexPlayed"), 3);
}

TEST_F(LevelManagerTest, TwoGamesOnOneDirectoryAddUpTheirPlaysAndKeepTheFurtherLevel) {
    Manager a(dir, 10), b(dir, 10);
    a.world.frame(0.02f);
    b.world.frame(0.02f);
    // Interleaved: a plays three levels, b two, a one more; each save merges with the other's.
    for (Manager* m : {&a, &a, &b, &a, &b, &a}) {
        m->issuer->NextLevelRaise();
        m->world.frame(0.02f);
    }
    eng::Prefs disk(dir);
    disk.load();
    EXPECT_EQ(disk.get_int("LevelIndexPlayed"), 1 + 4 + 2);
    EXPECT_EQ(disk.get_int("LevelIndex"), 4) << "b lags at 2 and never takes the file back";
    // Each game plays on from its own level.
    EXPECT_EQ(a.loads.back(), 4);
    EXPECT_EQ(b.loads.back(), 2);
    // b passes a (5 against 4); then a wraps past the end of the set, which is ahead of 5 too.
    // (Ahead means within half the set: the file keeps no laps.)
    for (int k = 0; k < 3; ++k) b.issuer->NextLevelRaise();
    disk.load();
    EXPECT_EQ(disk.get_int("LevelIndex"), 5);
    for (int k = 0; k < 6; ++k) a.issuer->NextLevelRaise();
    disk.load();
    EXPECT_EQ(disk.get_int("LevelIndex"), 0);
    EXPECT_EQ(disk.get_int("LevelIndexPlayed"), 1 + 10 + 5);
}

// A forced start shows the forced level's own number, as the main scene wires it; the count on
// disk still goes on from the player's. Game b starts once a has saved its first win (b loads a
// count of 2 and shows 1): b's first win must not read as no play against what b loaded.
TEST_F(LevelManagerTest, AForcedStartShowsItsOwnNumberAndKeepsEveryStoredPlay) {
    auto forced = [this](int index) {
        auto m = std::make_unique<Manager>(dir, 10, std::vector<int>{}, index);
        m->issuer->levelsPlayed = &m->levelsPlayed;
        m->world.frame(0.02f);
        return m;
    };
    auto storedPlays = [this] {
        eng::Prefs disk(dir);
        disk.load();
        return disk.get_int("LevelIndexPlayed");
    };
    {
        Manager a(dir, 10);
        a.world.frame(0.02f);
        a.issuer->NextLevelRaise();
        ASSERT_EQ(storedPlays(), 2);
        auto b = forced(0);
        EXPECT_EQ(b->levelsPlayed.get(), 1);
        b->issuer->NextLevelRaise();
        EXPECT_EQ(b->levelsPlayed.get(), 2);
        a.issuer->NextLevelRaise();
        b->issuer->NextLevelRaise();
        EXPECT_EQ(storedPlays(), 1 + 2 + 2);
    }
    // Alone, after another game's progress: a forced run adds its plays, never resets the count.
    auto c = forced(2);
    EXPECT_EQ(c->levelsPlayed.get(), 3);
    for (int k = 0; k < 3; ++k) c->issuer->NextLevelRaise();
    EXPECT_EQ(c->levelsPlayed.get(), 6);
    EXPECT_EQ(storedPlays(), 5 + 3);
}

TEST_F(LevelManagerTest, LoaderTimingFirstLoadAndReload) {
    Manager m(dir, 3);
    int raisedAtFrame = -1;
    m.loaded.add_listener(&m, "t", [&] { raisedAtFrame = m.world.time().frame_count; });
    m.world.frame(0.02f);  // frame 1: the issuer starts, the first level is built at once
    EXPECT_EQ(m.OnScreen(), "level 0");
    EXPECT_EQ(raisedAtFrame, -1);
    m.world.frame(0.02f);
    EXPECT_EQ(raisedAtFrame, 2);

    eng::GameObject* first = m.currentObject.get().get();
    m.issuer->ReloadLevelRaise();  // in frame 2's aftermath: destroy, one frame, build, one frame
    EXPECT_EQ(m.OnScreen(), "");
    m.world.frame(0.02f);
    EXPECT_EQ(m.OnScreen(), "level 0");
    EXPECT_NE(m.currentObject.get().get(), first);
    EXPECT_EQ(raisedAtFrame, 2);
    m.world.frame(0.02f);
    EXPECT_EQ(raisedAtFrame, 4);
    EXPECT_EQ(m.RootsNamed("level"), 1);
}

TEST_F(LevelManagerTest, OverlappingLoadsLeaveOneTreeAndBadIndexesLoadNothing) {
    Manager m(dir, 3);
    m.world.run_frames(2, 0.02f);
    m.issuer->NextLevelRaise();  // destroys level 0, waits a frame
    m.world.frame(0.02f);        // level 1 built, waiting to announce
    m.issuer->NextLevelRaise();  // stops that load: level 1 goes, level 2 comes
    m.world.run_frames(3, 0.02f);
    EXPECT_EQ(m.OnScreen(), "level 2");
    EXPECT_EQ(m.RootsNamed("level"), 1);

    eng::log::Capture capture;
    m.loader->LoadLevel(3);
    m.loader->LoadLevel(-1);
    EXPECT_EQ(capture.errors().size(), 2u);
    m.world.frame(0.02f);
    EXPECT_EQ(m.OnScreen(), "level 2");
}

TEST_F(LevelManagerTest, WaitingForTheSignalLoadsTheLastRequest) {
    Manager m(dir, 3);
    m.loader->waitSignalBeforeLoad = true;
    m.world.frame(0.02f);  // the first request only records 0
    EXPECT_EQ(m.OnScreen(), "");
    m.loader->StartLoadingLevel(1);
    m.loader->StartLoadingLevel(2);
    m.loader->LoadAfterSignal();
    EXPECT_EQ(m.OnScreen(), "level 2");
}
