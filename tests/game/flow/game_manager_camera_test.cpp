// The game manager's camera work: the first level's close-up on the robot and back, the close-up
// on the first car at completion and the overview at the win; nothing on other levels.
#include <gtest/gtest.h>

#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/virtual_camera_registry.h"
#include "engine/scene/scene.h"
#include "engine/shared/asset_database.h"
#include "engine/world/world.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"

using namespace game;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Holds a scene with an overview camera, a close-up camera and the manager that switches between
// them. Tests call Start with a level number, advance time with Seconds and read the outcome
// through Live. The raw pointers are filled by Start and are null before it.
struct CameraTest : ::testing::Test {
    eng::AssetDatabase db;
    eng::VirtualCameraRegistry registry;  // outlives the world's cameras
    eng::World w;
    eng::Variable<int> level;
    GameManager* gm = nullptr;
    eng::CameraBrain* brain = nullptr;
    eng::VirtualCamera *overview = nullptr, *closeUp = nullptr;
    eng::Transform* centre = nullptr;
    LevelController* lc = nullptr;
    ShovelBot* bot = nullptr;
    Vehicle* car = nullptr;

    // Builds the scene in dependency order: the level number and camera registry first, then the
    // cameras, then the manager wired to them, and the level last, so the manager already exists
    // when the robot and car appear.
    void Start(int levelNumber) {
        level.set(levelNumber);
        w.services().set(&registry);
        brain = &w.scene().create("CameraRig").add_component<eng::CameraBrain>();
        centre = &w.scene().create("CenterPoint").transform();
        centre->set_position({0, 0, 5});
        overview = &w.scene().create("Overview").add_component<eng::VirtualCamera>();
        overview->follow = centre;
        overview->look_at = centre;
        overview->follow_offset = GameManager::kOverviewOffset;
        // The overview starts shown and the close-up hidden, so the overview is live until the
        // manager changes the priorities.
        overview->set_priority(GameManager::kShown);
        closeUp = &w.scene().create("CloseUp").add_component<eng::VirtualCamera>();
        closeUp->set_priority(GameManager::kHidden);
        auto* state = db.get_or_create<GameStateVariable>("gameState");
        w.scene().instantiate({"Main", [&](eng::GameObject& root) {
                                   gm = &root.add_component<GameManager>();
                                   gm->gameStateVariable = state;
                                   gm->TrackLevelProgressionStarted =
                                       db.get_or_create<eng::Channel<>>("ts");
                                   gm->TrackLevelProgressionFail =
                                       db.get_or_create<eng::Channel<>>("tf");
                                   gm->currentLevel = &level;
                                   gm->vcam = overview;
                                   gm->shovelBotVcam = closeUp;
                                   gm->centerPoint = centre;
                               }});
        EXPECT_TRUE(gm->CheckWiring());
        w.scene().instantiate({"Level", [&](eng::GameObject& root) {
                                   auto& robot = w.scene().create("robot", &root.transform());
                                   robot.transform().set_position({2, 0, -10});
                                   bot = &robot.add_component<ShovelBot>();
                                   auto& c = w.scene().create("car", &root.transform());
                                   c.transform().set_position({0, 0, -17});
                                   car = &c.add_component<Vehicle>();
                                   lc = &root.add_component<LevelController>();
                                   lc->ShovelBot = bot;
                                   lc->Vehicles.emplace_back(car);
                               }});
    }
    // Runs whole frames, rounded to the nearest: 0.4 s gives 24 and 0.1 s gives 6. The added half
    // keeps float error in the division from dropping a frame.
    void Seconds(float s) { w.run_frames(static_cast<int>(s / kDt + 0.5f), kDt); }
    std::string Live() const {
        eng::VirtualCamera* v = brain->live_camera();
        return v ? v->game_object().name() : "none";
    }
    eng::Vec3 FocusOf(const eng::VirtualCamera& v) const { return v.follow->position(); }
};

}  // namespace

TEST_F(CameraTest, FirstLevelShowsTheRobotThenTheOverview) {
    Start(1);
    // The cut to the robot falls between frame 24 (0.4 s) and frame 36 (0.6 s), so the overview
    // must still be live at the first check.
    Seconds(0.4f);
    EXPECT_EQ(Live(), "Overview");
    Seconds(0.2f);
    EXPECT_EQ(Live(), "CloseUp");
    EXPECT_EQ(closeUp->follow->game_object().name(), "camFocus");
    EXPECT_EQ(closeUp->look_at, closeUp->follow);
    EXPECT_FALSE(bot->canMove);
    // The focus stays on the robot as it moves.
    bot->transform().set_position({4, 0, -8});
    Seconds(0.1f);
    EXPECT_EQ(FocusOf(*closeUp), eng::Vec3(4, 0, -8));
    // This brings the total to 3.7 s, by which time the close-up has to be over.
    Seconds(3.0f);
    EXPECT_EQ(Live(), "Overview");
    EXPECT_EQ(overview->follow, centre);
    EXPECT_EQ(overview->follow_offset, GameManager::kOverviewOffset);
    EXPECT_EQ(closeUp->priority(), GameManager::kHidden);
    // The brain blends over and ends on the overview's pose.
    Seconds(brain->blend_seconds + 0.1f);
    // The pose is compared only after blend_seconds and a small margin have passed; it has to
    // equal the centre point (0, 0, 5) plus the offset exactly.
    EXPECT_FALSE(brain->is_blending());
    EXPECT_EQ(brain->transform().position(), centre->position() + GameManager::kOverviewOffset);
}

TEST_F(CameraTest, FirstLevelCompletionFollowsTheFirstCarAndTheWinReturnsToTheOverview) {
    Start(1);
    // Four seconds outlast the opening close-up on the robot, so a live close-up after FollowCar
    // can only come from the car.
    Seconds(4.0f);
    gm->FollowCar();
    Seconds(0.1f);
    EXPECT_EQ(Live(), "CloseUp");
    eng::Transform* focus = closeUp->follow.get();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->game_object().name(), "carFocus");
    car->transform().set_position({3, 0, 0});
    Seconds(0.1f);
    EXPECT_EQ(focus->position(), eng::Vec3(3, 0, 0));
    gm->LevelWin();
    Seconds(0.1f);
    EXPECT_EQ(Live(), "Overview");
    // A replayed completion reuses the focus point.
    gm->FollowCar();
    EXPECT_EQ(closeUp->follow.get(), focus);
    // The car gone (the level reloaded): the focus stays where it was, nothing fails.
    w.scene().destroy(car->game_object());
    Seconds(0.1f);
    // The focus is an object of its own, so it survives the car and keeps the last position it
    // took from it, (3, 0, 0).
    EXPECT_EQ(focus->position(), eng::Vec3(3, 0, 0));
    gm->LevelWin();
    gm->FollowCar();  // no car: the overview stays
    Seconds(0.1f);
    EXPECT_EQ(Live(), "Overview");
}

// In the game the win is saved at once: a listener of the win moves the level number on before
// the manager's own camera step runs.
TEST_F(CameraTest, TheFirstLevelsWinReturnsToTheOverviewWhenItsListenersMoveOnAtOnce) {
    Start(1);
    eng::Channel<> won{"OnLevelWin"};
    // The address of key, together with this, identifies the listener, so the removal below has to
    // pass the same pair.
    const char key = 0;
    won.add_listener(this, &key, [this] { level.set(2); });
    // Start leaves this channel unassigned. The listener sets the level to 2 inside LevelWin, so
    // the return to the overview can't depend on the number still being 1.
    gm->OnLevelWin = &won;
    Seconds(4.0f);
    gm->FollowCar();
    Seconds(0.1f);
    ASSERT_EQ(Live(), "CloseUp");
    gm->LevelWin();
    Seconds(0.1f);
    EXPECT_EQ(Live(), "Overview");
    EXPECT_EQ(closeUp->priority(), GameManager::kHidden);
    won.remove_listener(this, &key);
}

TEST_F(CameraTest, BetweenLevelsTheFocusPointWaitsForTheNextRobot) {
    Start(1);
    // At 0.6 s the opening close-up is running, so the focus point exists and is tracking the
    // robot.
    Seconds(0.6f);
    eng::Transform* focus = closeUp->follow.get();
    ASSERT_NE(focus, nullptr);
    const eng::Vec3 at = focus->position();
    w.scene().destroy(lc->game_object());  // the level is unloaded: no controller for a while
    Seconds(0.2f);
    EXPECT_EQ(focus->position(), at);
}

TEST_F(CameraTest, OtherLevelsLeaveTheCamerasToTheScene) {
    Start(2);
    Seconds(5.0f);
    EXPECT_EQ(Live(), "Overview");
    EXPECT_EQ(closeUp->priority(), GameManager::kHidden);
    EXPECT_TRUE(bot->canMove);
    gm->FollowCar();
    gm->LevelWin();
    Seconds(0.1f);
    EXPECT_EQ(Live(), "Overview");
    // An empty follow shows that the close-up was not given a focus point at all, not merely that
    // the camera went back to hidden.
    EXPECT_FALSE(closeUp->follow);
}
