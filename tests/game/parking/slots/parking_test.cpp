// Parking slots, cars, obstacles and the toll booth in a running world with a real navigation mesh
// (two ground islands with a gap between them), physics and tweens.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/world/world.h"
#include "game/flow/level_controller.h"
#include "game/parking/local_nav_mesh_builder.h"
#include "game/parking/obstacle.h"
#include "game/parking/parking_slot.h"
#include "game/parking/toolbooth.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/dirt.h"
#include "game/snow/toll_booth_clipper.h"
#include "tests/engine/nav/nav_test_geometry.h"

namespace game {
namespace {

using eng::Vec3;
constexpr float kDt = 1.0f / 60.0f;

// Member order matters here: members are destroyed in reverse, so the tween system and physics go
// before the world they serve, and the navigation service goes after it.
struct ParkingWorld : ::testing::Test {
    eng::NavSystem nav;  // outlives the world
    eng::World world;
    eng::PhysicsSystem physics{world};
    eng::TweenSystem tweens;
    eng::Channel<> startGameplay{"OnStartGameplay"}, levelLose{"OnLevelLose"};

    void SetUp() override {
        nav.attach_to(world);
        world.set_tweens(&tweens);
        world.services().set(&tweens);
        // The main island, and one across a 4-unit gap the cars cannot cross.
        ground("Ground", navtest::ground(-10, -10, 10, 10));
        ground("Island", navtest::ground(14, -10, 24, 10));
        // Created after the two grounds, because the builder builds once at the moment it is
        // enabled and takes the sources present then.
        world.scene().create("NavMeshBuilder").add_component<LocalNavMeshBuilder>();
    }
    // Objects go first, while the tween system they may use is still registered. Both pointers to
    // it are then cleared, because tweens is destroyed before world and would leave them dangling.
    void TearDown() override {
        world.scene().destroy_all();
        world.set_tweens(nullptr);
        world.services().set<eng::TweenSystem>(nullptr);
    }
    void ground(const char* name, eng::MeshPtr mesh) {
        eng::GameObject& o = world.scene().create(name);
        o.add_component<eng::MeshHolder>(std::move(mesh));
        o.add_component<eng::NavMeshSource>();
    }
    eng::ParticleSystem& effect(eng::GameObject& parent, const char* name) {
        return world.scene().create(name, &parent.transform()).add_component<eng::ParticleSystem>();
    }
    // The template callback runs during instantiate, so made is set before the return. The
    // reference stays valid only as long as the car's object lives.
    Vehicle& car(Vec3 at) {
        Vehicle* made = nullptr;
        eng::ObjectTemplate t{"Car", [&](eng::GameObject& o) {
                                  o.transform().set_position(at);
                                  eng::NavAgentParams p;
                                  p.speed = 6.0f;
                                  p.acceleration = 12.0f;
                                  p.stopping_distance = 0.05f;
                                  auto& agent = o.add_component<eng::NavMeshAgent>(p);
                                  auto& v = o.add_component<Vehicle>();
                                  v.agent = &agent;
                                  v.smokeFX = &effect(o, "smoke");
                                  v.emojiFX = &effect(o, "emoji");
                                  v.reachDestinationFX = &effect(o, "reach");
                                  v.OnLevelLose = &levelLose;
                                  v.OnStartGameplay = &startGameplay;
                                  made = &v;
                              }};
        world.scene().instantiate(t);
        return *made;
    }
    // Builds a slot whose entry point is the slot's own position and whose final point lies 2
    // units further along z: a slot at (6, 0, 2) gives a final point at (6, 0, 4). The label
    // starts hidden, and dirt may stay null for tests that don't need a clean percentage.
    ParkingSlot& slot(Vec3 at, Dirt* dirt = nullptr) {
        eng::ObjectTemplate t{
            "Slot", [&](eng::GameObject& o) {
                o.transform().set_position(at);
                auto& s = o.add_component<ParkingSlot>();
                s.OnStartGameplay = &startGameplay;
                s.parkingTransform = &world.scene().create("Entry", &o.transform()).transform();
                eng::GameObject& final = world.scene().create("Final", &o.transform());
                final.transform().set_local_position({0, 0, 2});
                s.parkingFinalPositionTransform = &final.transform();
                s.pulseFX = &effect(o, "pulse");
                s.discoverFX = &effect(o, "discover");
                eng::GameObject& label = world.scene().create("Label", &o.transform());
                label.set_active(false);
                s.slotLabel = &label;
                s.dirt = dirt;
                slotPtr = &s;
            }};
        world.scene().instantiate(t);
        return *slotPtr;
    }
    // Steps whole frames until the clock reaches the end time, so it may stop a little past it. An
    // action due strictly after that time can still be pending, which is why some tests add one
    // more frame.
    void run(float seconds) {
        const float end = world.time().time + seconds;
        while (world.time().time < end) world.frame(kDt);
    }
    ParkingSlot* slotPtr = nullptr;
};

TEST_F(ParkingWorld, ReachabilityAnswersFromTheMeshAndTheCar) {
    struct Case {
        const char* what;
        Vec3 slotAt;
        bool withCar;
        bool reachable;
        bool atOnce;  // the answer is there without the 0.1 s wait
    };
    // The main island ends at x 10 and the second begins at 14. A slot at x 18 has mesh under it
    // but no full path to it, so the answer is partial; one at x 12 lies in the gap and has no
    // mesh under it.
    const Case cases[] = {
        {"complete path", {5, 0, 5}, true, true, false},
        {"across the gap: partial", {18, 0, 0}, true, false, false},
        {"off the mesh", {12, 0, 0}, true, false, true},
        {"no car assigned", {5, 0, 5}, false, false, true},
    };
    for (const Case& c : cases) {
        ParkingSlot& s = slot(c.slotAt);
        if (c.withCar) s.vehicle = &car({-5, 0, -5});
        world.frame(kDt);
        s.isReachable = !c.reachable;  // a stale answer the query must replace
        s.CanBeReached();
        if (c.atOnce) {
            EXPECT_EQ(s.isReachable, c.reachable) << c.what;
            continue;
        }
        EXPECT_EQ(s.isReachable, !c.reachable) << c.what << ": lands only after 0.1 s";
        run(0.1f);
        EXPECT_EQ(s.isReachable, !c.reachable) << c.what << ": strictly after 0.1 s";
        world.frame(kDt);
        EXPECT_EQ(s.isReachable, c.reachable) << c.what;
        world.scene().destroy(s.game_object());
    }
}

// Follows one slot's listening from start to arrival. The first raise comes one frame in and is
// missed; the second, at about 1.3 s, is heard but stopped by isCleaned; the third finds the path.
// The raises are separated by runs longer than 0.1 s so that a wrongly started query would have
// landed.
TEST_F(ParkingWorld, StopsQueryOnlyCleanSlotsAfterTheFirstSecond) {
    ParkingSlot& s = slot({5, 0, 5});
    s.vehicle = &car({-5, 0, -5});
    world.frame(kDt);
    s.isCleaned = true;
    ShovelBot::OnShovelBotStop().raise();  // within the first second: not heard
    run(0.3f);
    EXPECT_FALSE(s.isReachable);
    run(1.0f);
    s.isCleaned = false;
    ShovelBot::OnShovelBotStop().raise();  // heard, but not clean: no query
    run(0.3f);
    EXPECT_FALSE(s.isReachable);
    s.isCleaned = true;
    ShovelBot::OnShovelBotStop().raise();
    run(0.2f);
    EXPECT_TRUE(s.isReachable);
    // Once the car has arrived the slot stops listening and ignores queries and clean reports.
    s.SetVehicleArrived();
    s.isReachable = false;
    ShovelBot::OnShovelBotStop().raise();
    s.CanBeReached();
    run(0.2f);
    EXPECT_FALSE(s.isReachable);
    // The event is static, so this counts listeners beyond this slot too. Zero holds because the
    // world's only slot has let go and nothing else here listens.
    EXPECT_EQ(ShovelBot::OnShovelBotStop().count(), 0u);
}

TEST_F(ParkingWorld, CleanReportsPlayTheRevealEachTimeUntilTheCarArrives) {
    ParkingSlot& s = slot({5, 0, 5});
    auto& marker = world.scene().create("Marker").add_component<eng::TweenAnimation>();
    marker.kind = eng::TweenAnimation::Kind::Scale;
    marker.from = Vec3(0.0f);
    marker.to = Vec3(1.0f);
    marker.duration = 0.2f;
    s.discoverAnimation = &marker;
    world.frame(kDt);
    s.SetCleaned();
    EXPECT_TRUE(s.isCleaned);
    EXPECT_TRUE(s.discoverFX->is_playing());
    run(0.3f);
    EXPECT_EQ(marker.Progress(), 1.0f);
    // Stopped by hand so that the next check can only pass if the second report starts the effect
    // again.
    s.discoverFX->stop();
    s.SetCleaned();  // again: the effect plays again, the flag stays
    EXPECT_TRUE(s.discoverFX->is_playing());
    EXPECT_TRUE(s.isCleaned);

    ParkingSlot& late = slot({-5, 0, 5});
    world.frame(kDt);
    late.SetVehicleArrived();
    late.SetCleaned();
    EXPECT_FALSE(late.isCleaned);
    EXPECT_FALSE(late.discoverFX->is_playing());
}

TEST_F(ParkingWorld, PulseStopsAboveTwentyPercentAndTheLabelShowsOnTheFirstLevelOnly) {
    eng::GameObject& maskObject = world.scene().create("Mask");
    maskObject.set_active(false);  // the percentage is set by hand: no mask to start
    Dirt& dirt = maskObject.add_component<Dirt>();
    ParkingSlot& s = slot({5, 0, 5}, &dirt);
    // No frame runs between creating the slot and this raise, so the slot has to be listening as
    // soon as it is instantiated.
    startGameplay.raise();
    ASSERT_TRUE(s.pulseFX->is_playing());
    dirt.cleanPercentage = 20.0f;
    world.frame(kDt);
    EXPECT_TRUE(s.pulseFX->is_playing()) << "exactly 20 keeps the pulse";
    EXPECT_FALSE(s.slotLabel->active_self()) << "no game manager: not the first level";
    dirt.cleanPercentage = 20.01f;
    world.frame(kDt);
    EXPECT_FALSE(s.pulseFX->is_playing());
}

TEST_F(ParkingWorld, CarDrivesBothLegsAndAnnouncesItsArrivalBeforeMarkingIt) {
    ParkingSlot& s = slot({6, 0, 2});
    Vehicle& v = car({-6, 0, -6});
    world.frame(kDt);
    // Both start true so that the later checks for false also fail if the listener never runs. The
    // listener samples the real flags while the event is being raised, which pins the order:
    // announce first, then mark the car and tell the slot.
    bool seenParked = true, slotTold = true;
    int arrivals = 0;
    v.reachParkingSlot.add(&v, &arrivals, [&] {
        ++arrivals;
        seenParked = v.reachedDestination;
        slotTold = s.vehicleHasArrived;
    });
    v.GoToPartingSlot(&s);
    EXPECT_TRUE(v.smokeFX->is_playing());
    EXPECT_FALSE(v.beginMove);
    run(0.2f);
    EXPECT_FALSE(v.beginMove) << "the watch starts strictly after 0.2 s";
    ASSERT_TRUE(world.run_until([&] { return v.beginMove; }, kDt, 60));
    // beginMove is up while the first leg is watched and falls when the car reaches the entry
    // point. The 14.4 units take about 2.4 s at 6 units a second, plus time to speed up, well
    // inside the 600 frames (10 s).
    ASSERT_TRUE(world.run_until([&] { return !v.beginMove; }, kDt, 600));  // the first leg ends
    EXPECT_FALSE(v.moveToFinalPos) << "the second leg is watched only 0.1 s later";
    EXPECT_NEAR(glm::distance(v.transform().position(), s.parkingTransform->position()), 0.0f,
                0.2f);
    ASSERT_TRUE(world.run_until([&] { return v.reachedDestination; }, kDt, 600));
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(seenParked);
    EXPECT_FALSE(slotTold);
    EXPECT_TRUE(s.vehicleHasArrived);
    EXPECT_FALSE(v.beginMove);
    EXPECT_FALSE(v.smokeFX->is_playing());
    EXPECT_TRUE(v.reachDestinationFX->is_playing());
    EXPECT_NEAR(
        glm::distance(v.transform().position(), s.parkingFinalPositionTransform->position()), 0.0f,
        0.2f);
    run(1.0f);
    EXPECT_EQ(arrivals, 1);

    levelLose.raise();
    EXPECT_TRUE(v.emojiFX->is_playing());
    startGameplay.raise();
    EXPECT_FALSE(v.emojiFX->is_playing());
}

TEST_F(ParkingWorld, ObstaclesReactToThePlayerOnly) {
    eng::GameObject& cone = world.scene().create("Cone");
    cone.add_component<eng::BoxCollider>().set_size({2, 1, 2});
    auto& anim = cone.add_component<eng::Animator>();
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->parameters = {{"hit", eng::AnimatorController::ParamType::Trigger}};
    controller->states = {{"Idle", 1.0f, true}};
    anim.set_controller(controller);
    auto& obstacle = cone.add_component<Obstacle>();
    obstacle.anim = &anim;
    obstacle.collisionFX = &effect(cone, "fx");

    // Throws one ball at the cone. The cone's box reaches to x -1, so a ball of radius 0.5 from x
    // -4 touches it after 2.5 units, or 0.25 s at speed 10, and 0.6 s is ample. The ball is then
    // destroyed and a frame run, so it can't meet the next one.
    auto throwAt = [&](const char* tag) {
        eng::GameObject& ball = world.scene().create("Ball");
        ball.set_tag(tag);
        ball.transform().set_position({-4, 0, 0});
        ball.add_component<eng::CircleCollider>().set_radius(0.5f);
        ball.add_component<eng::Rigidbody>().set_velocity({10, 0, 0});
        run(0.6f);
        world.scene().destroy(ball);
        world.frame(kDt);
    };
    // The untagged ball goes first: after a hit by the player the effect could still be playing,
    // and the check for silence would mean nothing.
    throwAt("Untagged");
    EXPECT_FALSE(obstacle.collisionFX->is_playing());
    EXPECT_FALSE(anim.is_trigger_set("hit"));
    throwAt("Player");
    EXPECT_TRUE(obstacle.collisionFX->is_playing());
}

// Adds a toll booth to the parking world. MakeBooth has to be called before the three pointers are
// used, and its end argument is given in the booth's local space.
struct BoothWorld : ParkingWorld {
    Toolbooth* booth = nullptr;
    TollBoothClipper* clipper = nullptr;
    eng::TweenAnimation* barrier = nullptr;
    void MakeBooth(Vec3 end) {
        eng::ObjectTemplate t{
            "TollBooth", [&](eng::GameObject& o) {
                // With the booth here, the clip point's local (-2, 0, -3) is world (0, 0, -7), and
                // an end point of (-2, 0, 9) is world (0, 0, 5).
                o.transform().set_position({2, 0, -4});
                booth = &o.add_component<Toolbooth>();
                eng::GameObject& point = world.scene().create("ClipPoint", &o.transform());
                point.transform().set_local_position({-2, 0, -3});
                clipper = &point.add_component<TollBoothClipper>();
                clipper->diameter = 4.0f;
                booth->clipper = clipper;
                booth->clipTransform = &point.transform();
                booth->endPoint = end;
                eng::GameObject& arm = world.scene().create("Barrier", &o.transform());
                barrier = &arm.add_component<eng::TweenAnimation>();
                barrier->kind = eng::TweenAnimation::Kind::Rotate;
                barrier->to = {0, 0, 80};
                barrier->duration = 0.5f;
                booth->animation = barrier;
            }};
        world.scene().instantiate(t);
    }
};

TEST_F(BoothWorld, LaneCutStartsAfterAPauseSlidesAndSwitchesTheClipperOff) {
    MakeBooth({-2, 0, 9});
    world.frame(kDt);  // the booth starts
    const float start = world.time().time;
    // World z becomes clip y with 10.3 added, so -7 gives 3.3 at the start and 5 gives 15.3 at the
    // end.
    EXPECT_EQ(clipper->cutPosition, Vec3(0, -7 + 10.3f, 0)) << "world (0, 0, -7) in the clip plane";
    ASSERT_TRUE(world.run_until([&] { return clipper->clipPhase != ClipPhase::Stop; }, kDt, 120));
    EXPECT_GT(world.time().time - start, 0.3f - 1e-4f);
    EXPECT_LT(world.time().time - start, 0.3f + 2 * kDt);
    // The total is about 1.8 s for a slide of 12 units, and the next test brackets the same moment
    // between 1.7 and 1.9 s with no distance at all, so the length of the slide doesn't change the
    // timing.
    ASSERT_TRUE(world.run_until([&] { return !clipper->enabled(); }, kDt, 300));
    EXPECT_NEAR(world.time().time - start, 1.8f, 3 * kDt);
    EXPECT_EQ(booth->clipTransform->local_position(), Vec3(-2, 0, 9));
    world.frame(kDt);  // the copy runs in the frame hook, before that frame's tweens
    EXPECT_NEAR(clipper->cutPosition.y, 5.0f + 10.3f, 1e-4f);
}

TEST_F(BoothWorld, AStandingEndPointStillRunsTheSlideAndCompletionTogglesTheBarrier) {
    MakeBooth({-2, 0, -3});
    world.frame(kDt);
    run(1.7f);
    EXPECT_TRUE(clipper->enabled()) << "the 0.5 s tween runs even without a move";
    run(0.2f);
    EXPECT_FALSE(clipper->enabled());

    // Raised without a LevelController in this world; the booth listens to the static event
    // itself. isOpen flips at once while the barrier needs its 0.5 s, so 0.6 s is run before
    // Progress is read.
    LevelController::OnCompleteLevel().raise();
    EXPECT_TRUE(booth->isOpen);
    run(0.6f);
    EXPECT_EQ(barrier->Progress(), 1.0f);
    LevelController::OnCompleteLevel().raise();  // a second completion closes it again
    EXPECT_FALSE(booth->isOpen);
    run(0.6f);
    EXPECT_EQ(barrier->Progress(), 0.0f);
}

}  // namespace
}  // namespace game
