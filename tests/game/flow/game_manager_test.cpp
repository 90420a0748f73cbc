/*
 * Drives the game manager through wins, failures and retries and compares the exact sequence of
 * events it raises. State changes and channel raises are both written to one shared log by
 * listeners, so an expectation checks order across them as well as presence. Tests clear the log
 * between steps, while the manager's state and its memory of the current attempt carry over from
 * one step to the next.
 */
#include "game/flow/game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera_rig/virtual_camera.h"
#include "engine/scene/scene.h"
#include "engine/shared/asset_database.h"
#include "engine/world/world.h"

using namespace game;

namespace {

// The main scene's manager with every channel wired to a recorder.
struct ManagerTest : ::testing::Test {
    std::vector<std::string> log;
    eng::AssetDatabase db;
    eng::World w;
    GameManager* gm = nullptr;

    void SetUp() override {
        auto* state = db.get_or_create<GameStateVariable>("gameState");
        // The state gets its change channel before the manager is created, because Wire copies
        // state->changed into the manager.
        state->changed = db.get_or_create<OnChangeGameStateEvent>("onChangeGameState");
        // Fields are set before creation, as a template would.
        eng::ObjectTemplate t{"GameManager", [&](eng::GameObject& root) {
                                  auto& m = root.add_component<GameManager>();
                                  Wire(m, state);
                                  gm = &m;
                              }};
        w.scene().instantiate(t);
        state->changed->add_listener(this, "state",
                                     [this](GameState s) { log.push_back(ToString(s)); });
    }
    void Wire(GameManager& m, GameStateVariable* state) {
        m.gameStateVariable = state;
        m.onChangeGameStateEvent = state->changed;
        // Makes or finds the named channel and records each raise under that name. The pointer is
        // captured as it is and also serves as the listener key, so pass string literals, which
        // live as long as the program.
        auto channel = [&](const char* name) {
            auto* c = db.get_or_create<eng::Channel<>>(name);
            c->add_listener(this, name, [this, name] { log.push_back(name); });
            return c;
        };
        m.OnGameplayStart = channel("OnGameplayStart");
        m.OnLevelWin = channel("OnLevelWin");
        m.OnLevelFail = channel("OnLevelFail");
        m.OnLevelRetry = channel("OnLevelRetry");
        m.TrackLevelProgressionFail = channel("TrackFail");
        m.TrackLevelProgressionStarted = channel("TrackStarted");
        m.vcam = &w.scene().create("overview").add_component<eng::VirtualCamera>();
        m.shovelBotVcam = &w.scene().create("closeUp").add_component<eng::VirtualCamera>();
        m.centerPoint = &w.scene().create("centre").transform();
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(ManagerTest, SingleInstanceAndFrameRate) {
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(w.target_frame_rate, 60);
    GameManager* second = nullptr;
    w.scene().instantiate(
        {"Second", [&](eng::GameObject& root) { second = &root.add_component<GameManager>(); }});
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_FALSE(eng::Ref<GameManager>(second));  // destroyed its own object
    EXPECT_TRUE(gm->CheckWiring());
}

TEST_F(ManagerTest, StartGameplayRaisesEvenWithoutAChange) {
    gm->StartGameplay();  // already InitialScreen: no change event
    EXPECT_EQ(log, (V{"OnGameplayStart"}));
}

TEST_F(ManagerTest, OutcomesAndTracking) {
    gm->gameStateVariable->SetValue(GameState::Playing);
    // The manager registered on the change channel first, so its tracking comes first.
    EXPECT_EQ(log, (V{"TrackStarted", "Playing"}));
    log.clear();
    gm->LevelWin();
    gm->LevelWin();
    // The second win leaves the state at GameOver, so there is no second state line, but the win
    // channel is raised on both calls.
    EXPECT_EQ(log, (V{"GameOver", "OnLevelWin", "OnLevelWin"}));
    log.clear();
    // A reload after the win (before the next level starts) is no failure of the won attempt.
    gm->LevelRetry();
    gm->OnRetryEventRaised();
    EXPECT_EQ(log, (V{"OnLevelRetry"}));
    gm->StartGameplay();
    log.clear();
    gm->gameStateVariable->SetValue(GameState::Paused);   // no tracking for other states
    gm->gameStateVariable->SetValue(GameState::Playing);  // back from pause: tracked again
    EXPECT_EQ(log, (V{"Paused", "TrackStarted", "Playing"}));
    log.clear();
    gm->shouldShowLosePanel = false;
    gm->LevelFail();
    // Without the lose panel a failure goes straight to a retry, so OnLevelFail stays silent.
    EXPECT_EQ(log, (V{"GameOver", "OnLevelRetry"}));
    log.clear();
    gm->shouldShowLosePanel = true;
    gm->LevelFail();
    EXPECT_EQ(log, (V{"OnLevelFail"}));
    log.clear();
    // One attempt is reported as failed once: the retry after the fail adds no second TrackFail.
    gm->OnFailEventRaised();
    gm->OnRetryEventRaised();
    EXPECT_EQ(log, (V{"TrackFail"}));
    log.clear();
    gm->StartGameplay();
    gm->OnRetryEventRaised();
    // StartGameplay opens a new attempt, so this retry, with no fail before it, is reported as a
    // failure again.
    EXPECT_EQ(log, (V{"InitialScreen", "OnGameplayStart", "TrackFail"}));
}

TEST_F(ManagerTest, UnassignedOutcomeChannelsOnlyChangeState) {
    gm->OnLevelWin = nullptr;
    gm->LevelWin();
    EXPECT_EQ(log, (V{"GameOver"}));
    gm->TrackLevelProgressionStarted = nullptr;
    eng::log::Capture cap;
    EXPECT_FALSE(gm->CheckWiring());
    // OnLevelWin is null here too, yet one error is expected, so of the two missing channels only
    // the tracking one counts as required.
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_NE(cap.errors()[0].find("TrackLevelProgressionStarted"), std::string::npos);
}
