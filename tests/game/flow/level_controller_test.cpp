/*
 * Runs whole levels of a LevelController on a simulated clock and checks when it fails, completes
 * and wins a level. The fixture builds a main scene over flat navigation ground, and Load adds a
 * level and steps past the robot's reset. A test then raises the robot's static events by hand,
 * advances time with Seconds, and reads the outcome from a shared log or from the cars, slots and
 * robot. A stop is judged only half a second later, so many expectations depend on which side of
 * that delay the clock stands.
 */
#include "game/flow/level_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/scene.h"
#include "engine/shared/asset_database.h"
#include "engine/tween/tween_animation.h"
#include "engine/world/world.h"
#include "game/flow/game_manager.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"

using namespace game;

namespace {

// Times in these tests become whole frames of this length: the half-second check is 25 frames, so
// 0.48 s (24 frames) lies before it and 0.54 s (27 frames) after it.
constexpr float kDt = 0.02f;

// A main scene (game manager, navigation over a flat ground) and a level of n slots and m cars,
// with the robot's stops, charge reports and the cars' arrivals scripted by the test.
struct LevelTest : ::testing::Test {
    std::vector<std::string> log;
    eng::AssetDatabase db;
    eng::NavSystem nav;
    eng::NavMeshDataPtr navData = std::make_shared<eng::NavMeshData>();
    eng::World w;
    GameManager* gm = nullptr;
    LevelController* lc = nullptr;
    ShovelBot* bot = nullptr;
    std::vector<ParkingSlot*> slots;
    std::vector<Vehicle*> cars;

    void SetUp() override {
        w.services().set(&nav);
        w.add_frame_start_hook(&nav);
        auto ground = std::make_shared<eng::Mesh>();
        ground->vertices = {{-15, 0, -20}, {-15, 0, 20}, {15, 0, 20}, {15, 0, -20}};
        ground->triangles = {0, 1, 3, 3, 1, 2};
        nav.add_data(navData);
        nav.update_now(navData, nav.build_settings(0), {{ground, eng::Mat4(1.0f), 0}},
                       eng::Bounds{{0, 0, 0}, {80, 20, 80}});

        auto* state = db.get_or_create<GameStateVariable>("gameState");
        state->changed = db.get_or_create<OnChangeGameStateEvent>("onChangeGameState");
        w.scene().instantiate({"Main", [&](eng::GameObject& root) {
                                   gm = &root.add_component<GameManager>();
                                   gm->gameStateVariable = state;
                                   gm->onChangeGameStateEvent = state->changed;
                                   gm->OnGameplayStart = db.get_or_create<eng::Channel<>>("start");
                                   gm->OnLevelWin = Recorder("win");
                                   gm->OnLevelFail = Recorder("fail");
                                   gm->TrackLevelProgressionStarted =
                                       db.get_or_create<eng::Channel<>>("ts");
                                   gm->TrackLevelProgressionFail =
                                       db.get_or_create<eng::Channel<>>("tf");
                               }});
        // The completion event is static and outlives the fixture, so the listener is registered
        // with this as its owner and TearDown removes it; otherwise a later test would call into a
        // destroyed object.
        LevelController::OnCompleteLevel().add(this, "complete",
                                               [this] { log.push_back("complete"); });
    }
    void TearDown() override { LevelController::OnCompleteLevel().remove_all(this); }

    // The lambda keeps the bare pointer, not a copy of the text, so name must outlive the
    // channel's listener; the string literals passed here do.
    eng::Channel<>* Recorder(const char* name) {
        auto* c = db.get_or_create<eng::Channel<>>(name);
        c->add_listener(this, name, [this, name] { log.push_back(name); });
        return c;
    }

    // Instantiates the level and lets gameplay start (robot reset at +0.1 s, free at +1.1 s).
    void Load(int nSlots, int nCars) {
        w.scene().instantiate(
            {"Level", [&](eng::GameObject& root) {
                 auto& robot = w.scene().create("robot", &root.transform());
                 bot = &robot.add_component<ShovelBot>();
                 bot->AllowCut = db.get_or_create<eng::Variable<bool>>("AllowCut");
                 for (int i = 0; i < nSlots; ++i) {
                     auto& s = w.scene().create("slot" + std::to_string(i), &root.transform());
                     // Slots stand 6 apart from x -8, so slot 2 is at x 4. A fifth one would be at
                     // x 16, beyond the ground's edge at 15.
                     s.transform().set_position({-8.0f + 6.0f * i, 0, 5});
                     auto& slot = s.add_component<ParkingSlot>();
                     slot.parkingTransform = slot.parkingFinalPositionTransform =
                         eng::Ref<eng::Transform>(s.transform());
                     slots.push_back(&slot);
                 }
                 for (int i = 0; i < nCars; ++i) {
                     auto& c = w.scene().create("car" + std::to_string(i), &root.transform());
                     c.transform().set_position({-8.0f + 4.0f * i, 0, -15});
                     auto& car = c.add_component<Vehicle>();
                     car.agent = eng::Ref<eng::NavMeshAgent>(c.add_component<eng::NavMeshAgent>());
                     cars.push_back(&car);
                 }
                 lc = &root.add_component<LevelController>();
                 lc->OnStartGameplay = gm->OnGameplayStart;
                 lc->ShovelBot = eng::Ref<ShovelBot>(bot);
                 lc->AllowDigSnow = db.get_or_create<eng::Variable<bool>>("AllowDigSnow", true);
                 lc->playerBeginPos = {0, 0, -10};
                 // The lists are filled from vectors that Load only appends to, so a second Load
                 // in one test would also hand over the first level's slots and cars.
                 for (auto* s : slots) lc->ParkingSlots.emplace_back(s);
                 for (auto* c : cars) lc->Vehicles.emplace_back(c);
             }});
        w.frame(kDt);  // starts: the controller's first arrival registrations
        gm->StartGameplay();
        Seconds(1.2f);
    }
    // Adding 0.5 rounds to the nearest frame: a quotient such as 0.48 / 0.02 may come out just
    // under 24 in float, and plain truncation would then drop a frame.
    void Seconds(float s) { w.run_frames(static_cast<int>(s / kDt + 0.5f), kDt); }
    void Launch(int left) { ShovelBot::OnChargeChanged().raise(left, false); }
    void Stop() { ShovelBot::OnShovelBotStop().raise(); }
    // Writes reachability directly instead of waiting for a path query. The slots still need a
    // paired car, because a query on one without a car sets the flag back to false.
    void CleanAll() {
        for (auto* s : slots) {
            s->SetCleaned();
            s->isReachable = true;
        }
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

}  // namespace

TEST_F(LevelTest, StartGameplayPlacesTheRobotAndPairsSlotsWithCars) {
    Load(2, 2);
    EXPECT_EQ(gm->gameStateVariable->Value(), GameState::Playing);
    EXPECT_EQ(lc->AllowDigSnow->get(), false);
    EXPECT_NEAR(bot->transform().position().z, -10, 1e-5);
    EXPECT_TRUE(bot->canMove);  // frozen from +0.1 s to +1.1 s, free now
    EXPECT_EQ(slots[0]->vehicle.get(), cars[0]);
    EXPECT_EQ(slots[1]->vehicle.get(), cars[1]);
    EXPECT_EQ(lc->chargesLeft, 99);  // until the robot reports
}

TEST_F(LevelTest, ShowArrowShowsTheArrowAndPlaysItsTweenForward) {
    Load(1, 1);
    auto& arrow = w.scene().create("arrow");
    auto& tween = arrow.add_component<eng::TweenAnimation>();
    tween.kind = eng::TweenAnimation::Kind::Scale;
    tween.from = eng::Vec3(0.0f);
    tween.to = eng::Vec3(1.0f);
    tween.duration = 0.4f;
    arrow.set_active(false);
    lc->arrowAnimation = &arrow;
    lc->ShowArrow();
    EXPECT_TRUE(arrow.active_self());
    // Without a tween system the play jumps to its end: the arrow stands at full size.
    EXPECT_EQ(tween.Progress(), 1.0f);
    EXPECT_EQ(arrow.transform().local_scale(), eng::Vec3(1.0f));
}

TEST_F(LevelTest, RobotIsFrozenDuringTheReset) {
    // The level is built here rather than with Load, which steps 1.2 s and so ends after the robot
    // is released. The samples at 0.2 s and 1.2 s fall on either side of that release at 1.1 s.
    w.scene().instantiate({"L", [&](eng::GameObject& root) {
                               bot = &root.add_component<ShovelBot>();
                               lc = &root.add_component<LevelController>();
                               lc->OnStartGameplay = gm->OnGameplayStart;
                               lc->ShovelBot = eng::Ref<ShovelBot>(bot);
                           }});
    w.frame(kDt);
    gm->StartGameplay();
    Seconds(0.2f);
    EXPECT_FALSE(bot->canMove);
    Seconds(1.0f);
    EXPECT_TRUE(bot->canMove);
}

TEST_F(LevelTest, StopWithChargesLeftAndADirtySlotChangesNothing) {
    Load(2, 2);
    Launch(2);
    slots[0]->SetCleaned();
    slots[0]->isReachable = true;
    Stop();
    Seconds(1.0f);
    EXPECT_EQ(Count("fail"), 0);
    EXPECT_EQ(Count("complete"), 0);
    EXPECT_TRUE(bot->canMove);
    EXPECT_FALSE(lc->completedLevel);
}

TEST_F(LevelTest, LastChargeSpentAndStoppedFailsHalfASecondLater) {
    Load(1, 1);
    Launch(0);
    Stop();
    Seconds(0.48f);
    EXPECT_EQ(Count("fail"), 0);
    Seconds(0.06f);
    EXPECT_EQ(Count("fail"), 1);
    EXPECT_FALSE(bot->canMove);
    EXPECT_EQ(gm->gameStateVariable->Value(), GameState::GameOver);
}

TEST_F(LevelTest, ABatteryDuringTheLastSlideKeepsTheLevelGoing) {
    Load(1, 1);
    Launch(0);
    ShovelBot::OnChargeChanged().raise(1, true);
    Stop();
    Seconds(1.0f);
    EXPECT_EQ(Count("fail"), 0);
    EXPECT_TRUE(bot->canMove);
}

TEST_F(LevelTest, AThrowLaunchedBeforeTheCheckIsNotFailedUnderIt) {
    Load(1, 1);
    Launch(1);
    Stop();
    Seconds(0.2f);
    Launch(0);  // the last charge, thrown before the first stop's check
    // The clock reaches 0.7 s, past the first stop's check at 0.5 s. The count is already 0 by
    // then, so the count alone can't decide a failure: a throw in motion has to hold it off.
    Seconds(0.5f);
    EXPECT_EQ(Count("fail"), 0);
    EXPECT_TRUE(bot->canMove);
    Stop();  // the last throw comes to rest: its own check fails the level
    Seconds(0.6f);
    EXPECT_EQ(Count("fail"), 1);
}

TEST_F(LevelTest, CompletionDispatchesCarsInReverseOneASecondAndWinsAtTwiceTheCars) {
    Load(3, 3);
    // Runs after the fixture's own listener, which was added first, and records whether the first
    // car already had a target when completion was announced.
    LevelController::OnCompleteLevel().add(this, "first-car", [this] {
        log.push_back(cars[0]->parkingSlotTarget ? "car already sent" : "no car sent yet");
    });
    CleanAll();
    Launch(3);
    Stop();
    Seconds(0.52f);
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "no car sent yet"}));
    EXPECT_TRUE(lc->completedLevel);
    EXPECT_FALSE(bot->canMove);
    EXPECT_EQ(cars[0]->parkingSlotTarget.get(), slots[2]);
    EXPECT_FALSE(cars[1]->parkingSlotTarget);
    // The sends come at about 0.5, 1.5 and 2.5 s after the stop; the clock stands at 1.56 s after
    // this step and at 2.56 s after the next.
    Seconds(1.04f);
    EXPECT_EQ(cars[1]->parkingSlotTarget.get(), slots[1]);
    EXPECT_FALSE(cars[2]->parkingSlotTarget);
    Seconds(1.0f);
    EXPECT_EQ(cars[2]->parkingSlotTarget.get(), slots[0]);

    // Arrivals are raised by hand. One arrival adds two to the count, so two cars give 4 and the
    // third gives 6, which is twice the three cars and wins.
    cars[0]->reachParkingSlot.raise();
    cars[1]->reachParkingSlot.raise();
    EXPECT_EQ(lc->vehiclesParked, 4);
    EXPECT_EQ(Count("win"), 0);
    cars[2]->reachParkingSlot.raise();
    EXPECT_EQ(lc->vehiclesParked, 6);
    EXPECT_EQ(Count("win"), 1);
}

TEST_F(LevelTest, ASecondStopAfterCompletionDoesNotCompleteAgain) {
    Load(3, 3);
    CleanAll();
    Stop();
    // The second stop comes before the first one's check, so two checks are pending, at 0.5 s and
    // 0.8 s. The later one must find the level completed and start no second dispatch.
    Seconds(0.3f);
    Stop();
    Seconds(3.0f);
    EXPECT_EQ(Count("complete"), 1);
    for (auto* c : cars) c->reachParkingSlot.raise();
    EXPECT_EQ(Count("win"), 1);  // exactly at the last arrival, not before
}

TEST_F(LevelTest, AParkedCarIsSkippedAndUsesNoSlot) {
    Load(2, 2);
    cars[0]->reachedDestination = true;
    CleanAll();
    Stop();
    Seconds(0.6f);
    EXPECT_FALSE(cars[0]->parkingSlotTarget);
    // Slots are handed out from the end, and the skipped car does not move that position on. Had
    // it used one up, car 1 would get slot 0.
    EXPECT_EQ(cars[1]->parkingSlotTarget.get(), slots[1]);
}

TEST_F(LevelTest, UnreachableOrUnpairedSlotsNeverComplete) {
    Load(2, 1);  // counts differ: nothing is paired, queries find no car
    EXPECT_FALSE(slots[0]->vehicle);
    for (auto* s : slots) s->SetCleaned();
    slots[0]->isReachable = slots[1]->isReachable = true;
    Stop();
    Seconds(0.6f);
    EXPECT_EQ(Count("complete"), 0);
    EXPECT_FALSE(slots[0]->isReachable);
}

TEST_F(LevelTest, MoreCarsThanSlotsStopsTheDispatchWithOneError) {
    Load(1, 2);
    eng::log::Capture cap;
    // Called directly, without a stop or clean slots. Car 0 takes the only slot, and a second
    // later car 1 finds none left, which ends the dispatch.
    lc->CompleteLevel();
    Seconds(1.5f);
    EXPECT_EQ(cars[0]->parkingSlotTarget.get(), slots[0]);
    EXPECT_FALSE(cars[1]->parkingSlotTarget);
    EXPECT_EQ(cap.errors().size(), 1u);
}

TEST_F(LevelTest, ReachabilityFollowsTheNavigationMesh) {
    Load(1, 1);
    slots[0]->isReachable = false;
    slots[0]->CanBeReached();
    EXPECT_FALSE(slots[0]->isReachable);  // lands 0.1 s later
    Seconds(0.14f);
    EXPECT_TRUE(slots[0]->isReachable);
    // A slot point off the mesh is unreachable at once.
    slots[0]->transform().set_position({100, 0, 100});
    slots[0]->CanBeReached();
    EXPECT_FALSE(slots[0]->isReachable);
}

TEST_F(LevelTest, SecondControllerDestroysItselfAndTheFirstStaysInCharge) {
    Load(1, 1);
    LevelController* second = nullptr;
    w.scene().instantiate(
        {"Dup", [&](eng::GameObject& root) { second = &root.add_component<LevelController>(); }});
    EXPECT_EQ(LevelController::Instance(), lc);
    // The raw pointer may no longer point to a live object, so it is only wrapped in a Ref, which
    // tests false once its target is destroyed.
    EXPECT_FALSE(eng::Ref<LevelController>(second));
    w.frame(kDt);
    Launch(0);
    Stop();
    Seconds(0.6f);
    EXPECT_EQ(Count("fail"), 1);  // heard once, by the live controller
}
