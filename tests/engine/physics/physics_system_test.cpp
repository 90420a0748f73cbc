/*
 * Runs small worlds through frames of one fixed step and checks how physics results come back to
 * game objects: moved transforms, trigger and collision callbacks, and ray hits. The fixture joins
 * a World to a PhysicsSystem, and its helpers place objects whose listeners append to one shared
 * log, which tests read after the frames to see which events came and in what order. Ray tests
 * compare distances worked out by hand from the shapes, some without running a step first. The
 * last tests count lasting touches and change colliders in a world at rest.
 */
#include "engine/physics/physics_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

using Log = std::vector<std::string>;

// Logs "<receiver>:<event>:<other>" and keeps the last collision.
struct Listener : Component {
    // Not owned: the log must live longer than the listener that writes to it.
    Log* log;
    // Optional reaction to a trigger enter; left empty, the event is just logged.
    std::function<void(Collider&)> on_enter;
    // A copy of the newest hit. The pointers inside it are good for as long as the objects they
    // name exist.
    Collision last;
    explicit Listener(Log* l) : log(l) {}
    void rec(const char* what, const Collider& other) {
        log->push_back(game_object().name() + ":" + what + ":" + other.game_object().name());
    }
    // Logs before calling on_enter, because the handler may destroy the other object, whose name
    // the entry needs.
    void on_trigger_enter(Collider& other) override {
        rec("enter", other);
        if (on_enter) on_enter(other);
    }
    void on_trigger_exit(Collider& other) override { rec("exit", other); }
    void on_collision_enter(const Collision& c) override {
        rec("hit", *c.collider);
        last = c;
    }
};

class PhysicsSystemTest : public ::testing::Test {
  protected:
    Log log;  // outlives the world
    World world;
    // Declared after the world it is given, so it is destroyed before it, while the components
    // still exist.
    PhysicsSystem physics{world};

    GameObject& object(const char* name, Vec3 pos) {
        GameObject& o = world.scene().create(name);
        o.transform().set_position(pos);
        return o;
    }
    // A disc robot moving at velocity, listening.
    GameObject& mover(const char* name, Vec3 pos, Vec3 velocity) {
        // Rotation is frozen so that contacts cannot turn the robot, and its path can be worked
        // out from the velocity alone.
        GameObject& o = object(name, pos);
        auto& rb = o.add_component<Rigidbody>();
        rb.set_velocity(velocity);
        rb.set_freeze_rotation(true);
        o.add_component<CircleCollider>();
        o.add_component<Listener>(&log);
        return o;
    }
    // Has no Rigidbody, so it is static unless a test adds one or parents it to a body. Its
    // listener hears events all the same.
    GameObject& box(const char* name, Vec3 pos, Vec3 size, bool trigger) {
        GameObject& o = object(name, pos);
        auto& b = o.add_component<BoxCollider>();
        b.set_size(size);
        b.set_is_trigger(trigger);
        o.add_component<Listener>(&log);
        return o;
    }
    // A frame lasts exactly one fixed step, so n frames are n physics steps.
    void frames(int n) { world.run_frames(n, Time::kFixedDelta); }
};

TEST_F(PhysicsSystemTest, BodiesMoveTheirObjectsAndFollowObjectsMovedByGameCode) {
    GameObject& robot = mover("robot", {0, 0.5f, 0}, {5, 0, 0});
    frames(50);
    // 5 units a second for 50 steps of 0.02 s is 5 units.
    EXPECT_NEAR(robot.transform().position().x, 5.0f, 1e-3f);
    // Compared exactly: bodies move in the x-z plane, so writing a position back must leave the
    // height untouched.
    EXPECT_EQ(robot.transform().position().y, 0.5f);

    robot.transform().set_position({-10, 0.5f, 3});  // a teleport between steps
    frames(1);
    // The body has to take over the new place before it steps. One step on from -10 is -9.9; a
    // body that kept its own position would pull the robot back to about 5.
    EXPECT_NEAR(robot.transform().position().x, -10.0f + 5.0f * Time::kFixedDelta, 1e-4f);
    EXPECT_NEAR(robot.transform().position().z, 3.0f, 1e-4f);

    // Turned by game code (frozen rotation): the body takes the yaw, the object keeps it exactly.
    Quat facing = look_rotation(Vec3(1, 0, 1));
    robot.transform().set_rotation(facing);
    frames(3);
    // Compared exactly, as a rotation rebuilt from the body's yaw would bring in rounding.
    EXPECT_EQ(robot.transform().rotation(), facing);
    EXPECT_NEAR(physics.physics().yaw(robot.get_component<Rigidbody>()->id()), 45.0f, 1e-3f);
}

TEST_F(PhysicsSystemTest, SpinningBodiesTurnTheirObjectAboutUpAndKeepTilt) {
    GameObject& top = object("top", {0, 0, 0});
    Quat tilt = angle_axis(20.0f, Vec3(1, 0, 0));
    top.transform().set_rotation(tilt);
    auto& rb = top.add_component<Rigidbody>();
    // With damping the spin would slow down and fall short of the quarter turn expected below.
    rb.set_angular_damping(0.0f);
    rb.set_angular_velocity(90.0f);
    top.add_component<CircleCollider>();
    frames(50);
    // 90 degrees a second for one second. The turn stands on the left of the tilt, so it goes
    // about world up; the other order would turn about the tilted axis.
    Quat want = angle_axis(90.0f, Vec3(0, 1, 0)) * tilt;
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(glm::dot(top.transform().rotation(), want)), 1.0f, 1e-5f);
}

TEST_F(PhysicsSystemTest, BothObjectsHearTriggersAndCollisionsNamingTheOther) {
    mover("robot", {0, 0, 0}, {10, 0, 0});
    box("slot", {4, 0, 0}, {2, 1, 2}, true);
    GameObject& wall = box("wall", {8, 0, 0}, {1, 1, 10}, false);
    // At 0.2 units a step the disc of radius 0.5 meets the slot's near side with its centre at x =
    // 2.5, leaves the far side at 5.5 and reaches the wall at 7. That is about 35 steps, so 60
    // leave room to spare.
    frames(60);
    // Each change reaches both sides, the pair's two callbacks one after the other.
    using ::testing::ElementsAre;
    using ::testing::UnorderedElementsAre;
    // Three changes heard by two listeners each. An assert, since the ranges below would run past
    // the end of a shorter log.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_THAT(Log(log.begin(), log.begin() + 2),
                UnorderedElementsAre("robot:enter:slot", "slot:enter:robot"));
    EXPECT_THAT(Log(log.begin() + 2, log.begin() + 4),
                UnorderedElementsAre("robot:exit:slot", "slot:exit:robot"));
    EXPECT_THAT(Log(log.begin() + 4, log.end()),
                UnorderedElementsAre("robot:hit:wall", "wall:hit:robot"));
    // The wall has no body of its own; what it is given describes the other side, here the robot
    // and its body.
    const Collision& seen_by_wall = wall.get_component<Listener>()->last;
    EXPECT_EQ(seen_by_wall.game_object->name(), "robot");
    EXPECT_NE(seen_by_wall.rigidbody, nullptr);
    EXPECT_NEAR(seen_by_wall.normal.x, 1.0f, 1e-4f);              // from the robot toward the wall
    EXPECT_NEAR(seen_by_wall.relative_velocity.x, 10.0f, 0.05f);  // the robot coming at it
    // The wall is 1 thick around x = 8, so its near face is at 7.5.
    EXPECT_NEAR(seen_by_wall.point.x, 7.5f, 0.05f);
}

TEST_F(PhysicsSystemTest, AChildTriggerTellsItsObjectAndTheBodyItMovesWith) {
    GameObject& robot = mover("robot", {0, 0, 0}, {10, 0, 0});
    GameObject& scoop = world.scene().create("scoop", &robot.transform());
    scoop.transform().set_local_position({0, 0, 0});
    auto& volume = scoop.add_component<CircleCollider>();
    volume.set_is_trigger(true);
    volume.set_radius(1.5f);
    scoop.add_component<Listener>(&log);
    box("battery", {3, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    // After 10 steps the robot's centre is at x = 2. The scoop has passed the battery's near side
    // at 2.75, while the robot's own disc has got no further than 2.5.
    frames(10);
    EXPECT_EQ(volume.attached_rigidbody(), robot.get_component<Rigidbody>());
    // The volume reaches the battery first (the robot's own disc follows later).
    ASSERT_GE(log.size(), 3u);
    // The battery is told of the scoop, the object that holds the collider, and not of the robot
    // whose body carries it. The scoop overlaps the robot's disc from the start, yet colliders of
    // one body do not report each other.
    EXPECT_THAT(Log(log.begin(), log.begin() + 3),
                ::testing::UnorderedElementsAre("scoop:enter:battery", "robot:enter:battery",
                                                "battery:enter:scoop"));
}

// One pick-up per battery: a battery that reaches two of the robot's trigger volumes in one step
// is taken by the first; once it is deactivated or destroyed the other touch is not delivered.
TEST_F(PhysicsSystemTest, AColliderTakenAwayInAHandlerIsHeardNoMore) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        log.clear();
        // The second pass runs at z = 20, clear of the robot and battery left over from the first.
        GameObject& robot = object(destroy ? "robot2" : "robot", {0, 0, destroy ? 20.0f : 0.0f});
        robot.add_component<Rigidbody>().set_velocity({10, 0, 0});
        // Placed evenly on both sides of the battery's centre line, so both volumes reach it in
        // the same step. The robot has no collider itself and hears their touches through its
        // body.
        for (float z : {-0.3f, 0.3f}) {
            GameObject& v = world.scene().create("volume", &robot.transform());
            v.transform().set_local_position({0, 0, z});
            v.add_component<CircleCollider>().set_is_trigger(true);
        }
        auto& listener = robot.add_component<Listener>(&log);
        int pickups = 0;
        listener.on_enter = [&](Collider& other) {
            if (other.game_object().compare_tag("Battery")) {
                ++pickups;
                if (destroy)
                    world.scene().destroy(other.game_object());
                else
                    other.game_object().set_active(false);
            }
        };
        GameObject& battery =
            box("battery", {3, 0, destroy ? 20.0f : 0.0f}, {0.5f, 0.5f, 0.5f}, true);
        battery.set_tag("Battery");
        frames(30);
        // Delivering the second volume's touch as well would make this 2.
        EXPECT_EQ(pickups, 1);
        // The battery may hear the first touch, but nothing after it went.
        EXPECT_EQ(std::count(log.begin(), log.end(), "battery:enter:volume"), long(log.size()) - 1);
        EXPECT_LE(log.size(), 2u);
    }
}

TEST_F(PhysicsSystemTest, LayersComeFromObjectsAndFollowChanges) {
    physics.set_layers_collide(8, 9, false);
    GameObject& robot = mover("robot", {0, 0, 0}, {10, 0, 0});
    robot.set_layer(8);
    GameObject& ghost = box("ghost", {3, 0, 0}, {1, 1, 1}, true);
    ghost.set_layer(9);
    frames(10);
    EXPECT_TRUE(log.empty());
    ghost.set_layer(10);
    // Gives the ghost the same lead of 3 as at the start, so the layer is what differs between the
    // two runs.
    ghost.transform().set_position({robot.transform().position().x + 3.0f, 0, 0});
    frames(10);
    EXPECT_NE(std::find(log.begin(), log.end(), "robot:enter:ghost"), log.end());
}

TEST_F(PhysicsSystemTest, RaysSelectObjectsAndReadGroundTextureCoordinates) {
    GameObject& robot = mover("robot", {2, 0, 0}, {0, 0, 0});
    robot.set_layer(6);
    GameObject& ground = object("ground", {0, 0, 0});
    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    quad->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad->triangles = {0, 2, 1, 0, 3, 2};
    ground.add_component<MeshCollider>(quad);
    ground.set_layer(4);
    ground.transform().set_local_scale({10, 1, 10});

    // Straight down onto the robot from a camera above it.
    auto hit = physics.raycast({2, 20, 0}, {0, -1, 0}, 300.0f, 1u << 6);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->game_object(), &robot);
    EXPECT_NEAR(hit->distance, 19.5f, 1e-4f);  // a disc 1 high centred on y = 0

    // The ground, scaled 10x and then moved by game code before any step: the ray sees it moved.
    ground.transform().set_position({5, 0, 0});
    hit = physics.raycast({2.5f, 20, -5}, {0, -1, 0}, 300.0f, 1u << 4);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->game_object(), &ground);
    // Scaled and moved, the quad spans x from -5 to 15 and z from -10 to 10. The hit at (2.5, -5)
    // is then 7.5 / 20 = 0.375 along u and 5 / 20 = 0.25 along v.
    EXPECT_NEAR(hit->texture_coord.x, 0.375f, 1e-5f);
    EXPECT_NEAR(hit->texture_coord.y, 0.25f, 1e-5f);
    // Both the robot and the ground lie under this ray, but neither is on layer 5.
    EXPECT_FALSE(physics.raycast({2, 20, 0}, {0, -1, 0}, 300.0f, 1u << 5));
}

TEST_F(PhysicsSystemTest, ShapesFollowScaleCentreAndSettings) {
    GameObject& post = object("post", {0, 0, 0});
    auto& cyl = post.add_component<CircleCollider>();
    cyl.set_center({0, 0.5f, 0});
    post.transform().set_local_scale({2, 3, 2});
    // Reads the distance without testing for a hit, so use it just where the ray is sure to meet
    // the post.
    auto ray_x = [&] { return physics.raycast({-10, 1, 0}, {1, 0, 0}, 100.0f)->distance; };
    EXPECT_NEAR(ray_x(), 9.0f, 1e-4f);                                // radius 0.5 x 2
    EXPECT_TRUE(physics.raycast({-10, 2.9f, 0}, {1, 0, 0}, 100.0f));  // 0.5 * 3 + 1.5 high
    EXPECT_FALSE(physics.raycast({-10, 3.1f, 0}, {1, 0, 0}, 100.0f));
    cyl.set_radius(1.0f);
    // Scale applies to the new radius too: 1 x 2 leaves 10 - 2 = 8.
    EXPECT_NEAR(ray_x(), 8.0f, 1e-4f);

    GameObject& bar = object("bar", {0, 0, 10});
    bar.transform().set_rotation(angle_axis(90.0f, Vec3(0, 1, 0)));
    auto& capsule = bar.add_component<CapsuleCollider>();
    capsule.set_length(4.0f);  // along local z, turned onto world x
    // The length is measured from tip to tip: half of 4 puts the near end at x = -2. Were the
    // round ends added on top, this would read 7.5.
    EXPECT_NEAR(physics.raycast({-10, 0, 10}, {1, 0, 0}, 100.0f)->distance, 8.0f, 1e-4f);
    capsule.set_axis(CapsuleCollider::Axis::X);  // now along world z
    // The ray now meets the side, one radius of 0.5 from the centre.
    EXPECT_NEAR(physics.raycast({-10, 0, 10}, {1, 0, 0}, 100.0f)->distance, 9.5f, 1e-4f);
}

TEST_F(PhysicsSystemTest, ARigidbodyComingOrGoingTakesItsCollidersAlong) {
    GameObject& crate = box("crate", {0, 0, 0}, {1, 1, 1}, false);
    box("zone", {0, 0, 0}, {4, 1, 4}, true);
    frames(2);
    EXPECT_TRUE(log.empty());  // two static colliders never touch

    auto& rb = crate.add_component<Rigidbody>();
    EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), &rb);
    frames(2);
    EXPECT_EQ(log.size(), 2u);  // now the crate can move, and the zone reports it
    rb.set_velocity({1, 0, 0});
    rb.set_enabled(false);  // static again (so out of touch with the static zone), velocity kept
    frames(2);
    EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), nullptr);
    // Compared exactly: the velocity is remembered, but a disabled body must not move its object
    // at all.
    EXPECT_EQ(crate.transform().position().x, 0.0f);
    // The two new entries are the exit, told to both sides.
    EXPECT_EQ(log.size(), 4u);
    rb.set_enabled(true);
    frames(50);
    EXPECT_NEAR(crate.transform().position().x, 1.0f, 0.01f);
    // Enabling the body enters the zone afresh. At x = 1 the crate is still inside, so no exit
    // follows.
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(PhysicsSystemTest, ACollidersMoveToTheNextBodyUpKeepsItsTouches) {
    GameObject& cart = object("cart", {0, 0, 0});
    auto& cart_body = cart.add_component<Rigidbody>();
    GameObject& crate = box("crate", {0, 0, 0}, {1, 1, 1}, true);
    crate.transform().set_parent(&cart.transform());
    auto& crate_body = crate.add_component<Rigidbody>();
    box("zone", {0, 0, 0}, {4, 1, 4}, true);
    frames(2);
    EXPECT_EQ(log.size(), 2u);
    // The crate's collider passes to the nearest enabled body above it, the cart's, in the middle
    // of a touch.
    crate_body.set_enabled(false);
    EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), &cart_body);
    cart_body.set_velocity({0.5f, 0, 0});
    frames(20);
    EXPECT_EQ(log.size(), 2u);  // still inside, carried by the cart: no exit, no second enter
    EXPECT_NEAR(crate.transform().position().x, 0.2f, 0.01f);
}

TEST_F(PhysicsSystemTest, AnEarlierEnabledComponentEntersWhenTheSystemArrives) {
    PhysicsSystem* none = nullptr;
    // The fixture's system still exists, but components look it up through the world's services
    // and so find none.
    world.services().set<PhysicsSystem>(none);  // as if no system existed yet
    GameObject& robot = mover("late", {0, 0, 0}, {3, 0, 0});
    EXPECT_FALSE(robot.get_component<Rigidbody>()->id());
    {
        // On construction it takes in components that were enabled earlier, so they have ids
        // before any frame runs.
        PhysicsSystem second(world);
        EXPECT_TRUE(robot.get_component<Rigidbody>()->id());
        EXPECT_TRUE(robot.get_component<CircleCollider>()->id());
        world.run_frames(50, Time::kFixedDelta);
        EXPECT_NEAR(robot.transform().position().x, 3.0f, 1e-3f);
    }
    // The system going first leaves the components out of the world, safe to tear down.
    EXPECT_FALSE(robot.get_component<Rigidbody>()->id());
    EXPECT_EQ(world.services().get<PhysicsSystem>(), nullptr);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {
// Counts collision callbacks, including the stays that Listener does not record.
struct Toucher : Component {
    int enters = 0, stays = 0, exits = 0;
    void on_collision_enter(const Collision&) override { ++enters; }
    void on_collision_stay(const Collision& c) override {
        ++stays;
        EXPECT_NE(c.collider, nullptr);
    }
    void on_collision_exit(const Collision&) override { ++exits; }
};

// The crate's disc meets the wall's face at x = 1.5 with its centre at 1. At 0.06 units a step
// that takes about 17 of the 40 steps, which leaves some 23 for stays.
TEST(PhysicsSystemContacts, ATouchStaysEveryStepUntilThePairParts) {
    World world;
    PhysicsSystem physics{world};
    GameObject& crate = world.scene().create("crate");
    auto& rb = crate.add_component<Rigidbody>();
    rb.set_freeze_rotation(true);
    rb.set_linear_damping(0.0f);
    crate.add_component<CircleCollider>();
    auto& heard = crate.add_component<Toucher>();
    GameObject& wall = world.scene().create("wall");
    wall.transform().set_position({2, 0, 0});
    wall.add_component<BoxCollider>().set_size({1, 1, 10});
    auto& wall_heard = wall.add_component<Toucher>();
    // Pushed into the wall for a while: one enter, then a stay each step.
    for (int i = 0; i < 40; ++i) {
        // Set again before every step, because the wall takes the speed away.
        rb.set_velocity({3, 0, 0});
        world.frame(Time::kFixedDelta);
    }
    EXPECT_EQ(heard.enters, 1);
    EXPECT_GT(heard.stays, 20);
    EXPECT_EQ(heard.exits, 0);
    EXPECT_EQ(wall_heard.stays, heard.stays);
    // Pulled away: one exit, no more stays.
    const int stays = heard.stays;
    for (int i = 0; i < 20; ++i) {
        rb.set_velocity({-5, 0, 0});
        world.frame(Time::kFixedDelta);
    }
    EXPECT_EQ(heard.exits, 1);
    EXPECT_EQ(wall_heard.exits, 1);
    // Allows one stay more, for a step in which the pair is still touching as it begins to part.
    EXPECT_LE(heard.stays, stays + 1);
}

// Nothing moves here, so every ray after the first finds the colliders as the last one left
// them unless one of these changes reached them.
TEST_F(PhysicsSystemTest, AStillWorldFollowsEveryKindOfChangeToItsColliders) {
    GameObject& base = object("base", {0, 0, 0});
    GameObject& post = world.scene().create("post", &base.transform());
    auto& disc = post.add_component<CircleCollider>();
    GameObject& ground = object("ground", {0, 0, 20});
    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    quad->triangles = {0, 2, 1, 0, 3, 2};
    ground.add_component<MeshCollider>(quad);
    // From the west along z = 0 onto the post; down onto the ground at (0, 20).
    // The distance to the post, -1 for none.
    auto post_at = [&] {
        // Limited to layer 0, so moving the post to another layer hides it from this ray.
        auto hit = physics.raycast({-10, 0, 0}, {1, 0, 0}, 100.0f, 1u << 0);
        return hit ? hit->distance : -1.0f;
    };
    // Off centre on purpose: at x = 0.5 the ray meets the whole quad but misses it once its right
    // half is cut away.
    auto ground_hit = [&] { return physics.raycast({0.5f, 10, 20.5f}, {0, -1, 0}, 100.0f); };
    frames(5);
    ASSERT_NEAR(post_at(), 9.5f, 1e-4f);
    ASSERT_TRUE(ground_hit());
    struct Step {
        const char* change;
        std::function<void()> apply;
        // Expected distance after the change. Steps add up, so the order of the table matters:
        // with the parent at x = 2 the post is at 12 - 0.5 = 11.5, and the wider disc later makes
        // it 12 - 1 = 11.
        float post;
        bool ground;
    } steps[] = {
        {"the parent moved",
         [&] {
             base.transform().set_position({2, 0, 0});
         },
         11.5f, true},
        {"another layer", [&] { post.set_layer(3); }, -1.0f, true},
        {"the layer back", [&] { post.set_layer(0); }, 11.5f, true},
        {"the parent off", [&] { base.set_active(false); }, -1.0f, true},
        {"the parent on", [&] { base.set_active(true); }, 11.5f, true},
        {"the collider off", [&] { disc.set_enabled(false); }, -1.0f, true},
        {"the collider on", [&] { disc.set_enabled(true); }, 11.5f, true},
        {"a wider disc", [&] { disc.set_radius(1.0f); }, 11.0f, true},
        {"the mesh edited in place",
         [&] {
             // The collider keeps the same Mesh pointer, so mark_changed is what announces the new
             // vertices. The quad now ends at x = 0.
             quad->vertices = {{-1, 0, -1}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 1}};
             quad->mark_changed();
         },
         11.0f, false},
    };
    for (const Step& s : steps) {
        s.apply();
        // Lets the world come to rest with the change in place, so the rays also catch a collider
        // that goes back to its old state after a step.
        frames(3);
        EXPECT_NEAR(post_at(), s.post, 1e-4f) << s.change;
        EXPECT_EQ(ground_hit().has_value(), s.ground) << s.change;
    }
}
}  // namespace
}  // namespace eng
