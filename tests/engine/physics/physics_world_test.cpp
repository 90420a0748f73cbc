/*
 * Steps small scenes through PhysicsWorld and compares poses, velocities, contact events and ray
 * hits with values worked out by hand. The fixture holds a world and a growing list of events; its
 * helpers build bodies and colliders, and run() steps the world and copies the events out, so a
 * test that reads the list has to step through run(). Tests with a table of cases build a fresh
 * world per case instead, so that no event leaks from one case into the next. The last two tests
 * compare whole simulations for exact equality, one against a repeat of itself and one against a
 * twin that is kept from resting.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

// Fifty steps make one second, which is why run(50) lets a speed be read directly as a distance: 3
// units/s ends 3 units away.
constexpr float kDt = 0.02f;

// GoogleTest builds a new fixture object for each test, so the world starts without bodies and the
// event list starts empty.
class PhysicsWorldTest : public ::testing::Test {
  protected:
    PhysicsWorld w;
    // Nothing clears this during a test, so the sizes checked later are totals since the start: an
    // expected 2 after an earlier 1 means one new event.
    std::vector<ContactEvent> seen;

    // The body gets no collider here; a test that needs contacts has to add one through circle()
    // or add_collider().
    BodyId dynamic_body(Vec3 pos, Vec3 velocity = Vec3(0.0f), float mass = 1.0f) {
        BodyDef d;
        d.type = BodyType::Dynamic;
        d.position = pos;
        d.velocity = velocity;
        d.mass = mass;
        return w.create_body(d);
    }
    ColliderId circle(BodyId b, float radius = 0.5f, PhysicsMaterial m = {}) {
        ColliderDef c;
        c.shape = ColliderShape::Circle;
        c.radius = radius;
        c.material = m;
        return w.add_collider(b, c);
    }
    // Leaves the body type at the BodyDef default, which the tests rely on to stay put when hit.
    // The height is raised to 2 so that it differs from the default 0..1 of the moving shapes,
    // which makes the shared range visible in a contact point.
    ColliderId static_box(Vec3 pos, Vec2 size, bool trigger = false, PhysicsMaterial m = {}) {
        BodyDef d;
        d.position = pos;
        ColliderDef c;
        c.size = size;
        c.is_trigger = trigger;
        c.material = m;
        c.y_max = 2.0f;
        return w.add_collider(w.create_body(d), c);
    }
    // Events are gathered after every step and not once at the end: the exact totals in the tests
    // hold because contact_events() gives the events of the latest step and not a running list.
    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            w.step(kDt);
            seen.insert(seen.end(), w.contact_events().begin(), w.contact_events().end());
        }
    }
    int count(ContactKind kind) const {
        int n = 0;
        for (const ContactEvent& e : seen) n += e.kind == kind;
        return n;
    }
};

TEST_F(PhysicsWorldTest, BodiesSlideOnThePlaneAtTheirElevationAndDamp) {
    // The horizontal part (3, 4) has length 5, the speed the damping check starts from. The 7
    // upward must be dropped, or the elevation would not still be exactly 2 after a second.
    BodyId b = dynamic_body({0, 2, 0}, {3, 7, 4});
    circle(b);
    run(50);
    Vec3 p = w.position(b);
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_NEAR(p.z, 4.0f, 1e-3f);
    EXPECT_EQ(w.velocity(b).y, 0.0f);

    w.set_linear_damping(b, 1.2f);
    run(50);
    // Each step divides the speed by 1 + 0.02 * 1.2 = 1.024, so after 50 steps 5 has fallen to
    // about 1.53. The pure exponential would give a slightly different number, hence the per-step
    // form.
    EXPECT_NEAR(length(w.velocity(b)), 5.0f * std::pow(1.0f / (1.0f + kDt * 1.2f), 50.0f), 1e-3f);
}

TEST_F(PhysicsWorldTest, YawTurnsAboutUpLikeTheRestOfTheEngine) {
    // Spinning at +90 degrees/s for a second turns +z toward +x, as angle_axis(90, up) does.
    BodyId spinner = dynamic_body({0, 0, 0});
    circle(spinner);
    // Damping would eat into the spin, and the yaw after one second would fall short of the full
    // 90 degrees.
    w.set_angular_damping(spinner, 0.0f);
    w.set_angular_velocity(spinner, 90.0f);
    run(50);
    EXPECT_NEAR(w.yaw(spinner), 90.0f, 0.01f);
    EXPECT_NEAR(w.angular_velocity(spinner), 90.0f, 1e-3f);
    Vec3 forward = angle_axis(w.yaw(spinner), Vec3(0, 1, 0)) * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);

    // A 4 x 1 box (local x by z) at yaw 90 lies along world z.
    BodyDef d;
    d.position = {10, 0, 0};
    d.yaw = 90.0f;
    ColliderDef box;
    box.size = {4.0f, 1.0f};
    w.add_collider(w.create_body(d), box);
    // Turned by 90 degrees the box covers x 9.5..10.5 and z -2..2, so a ray at z = 1.5 meets it
    // after 9.5. Unturned it would cover z -0.5..0.5 and the ray would miss. The spinner at the
    // origin has radius 0.5 and is not in the way.
    auto hit = w.raycast({0, 0.5f, 1.5f}, {1, 0, 0}, 100.0f, PhysicsWorld::kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, SpeedIsCappedAtTwoUnitsPerStep) {
    // Two units per 0.02 s step is 100 units/s, so the given 150 has to be cut. One step then ends
    // at x = 2, where the uncapped speed would have reached 3.
    BodyId b = dynamic_body({0, 0, 0}, {150, 0, 0});
    circle(b);
    run(1);
    EXPECT_NEAR(w.velocity(b).x, PhysicsWorld::max_speed(kDt), 1e-3f);
    EXPECT_NEAR(w.position(b).x, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(PhysicsWorld::max_speed(kDt), 100.0f);
}

TEST_F(PhysicsWorldTest, CollisionEnterOncePerImpactWithPointNormalAndApproachVelocity) {
    BodyId ball = dynamic_body({0, 0, 0}, {10, 0, 0});
    // With {0, 1} as material on both sides the impact loses no speed, which the last check of the
    // test needs: the ball arrives at 10 and leaves at -10.
    ColliderId bc = circle(ball, 0.5f, {0.0f, 1.0f});
    ColliderId wall = static_box({5, 0, 0}, {1, 10}, false, {0.0f, 1.0f});
    run(50);
    // The ball bounces off: one enter at the impact, one exit as it leaves.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, ContactKind::CollisionExit);
    ContactEvent e = seen[0];
    EXPECT_EQ(e.kind, ContactKind::CollisionEnter);
    ASSERT_TRUE((e.a == bc && e.b == wall) || (e.a == wall && e.b == bc));
    // The order of the two colliders in an event is left open. Swapping them flips both the normal
    // and the relative velocity, so one sign brings either order to the ball's view.
    float s = e.a == bc ? 1.0f : -1.0f;  // the event's a -> b direction, seen from the ball
    EXPECT_NEAR(e.normal.x * s, 1.0f, 1e-4f);
    // This is the velocity of b minus that of a: 0 - 10 with the ball as a. It must be taken
    // before the bounce is solved, as afterwards it would be +10.
    EXPECT_NEAR(e.relative_velocity.x * s, -10.0f, 1e-3f);
    // The wall is 1 thick around x = 5, so its near face is at 4.5. The ball touches it with its
    // centre at 4.0.
    EXPECT_NEAR(e.point.x, 4.5f, 0.05f);
    EXPECT_NEAR(e.point.y, 0.5f, 1e-5f);  // middle of the shared heights 0..1 and 0..2
    EXPECT_NEAR(w.velocity(ball).x, -10.0f, 0.1f);
}

TEST_F(PhysicsWorldTest, BodiesKeepTheMassTheyAreGiven) {
    // Inelastic head-on hit: momentum 1 * 4 shared by 1 + 3 kg.
    BodyId light = dynamic_body({0, 0, 0}, {4, 0, 0}, 1.0f);
    BodyId heavy = dynamic_body({3, 0, 0}, {0, 0, 0}, 3.0f);
    circle(light, 0.5f);
    // This circle has four times the area of the light one. If mass came from area the ratio would
    // be 1 to 4 and the shared speed 4 / 5 = 0.8, outside the tolerance; with the given 1 and 3 kg
    // it is 4 / 4 = 1.
    circle(heavy, 1.0f);
    run(50);
    EXPECT_NEAR(w.velocity(light).x, 1.0f, 0.02f);
    EXPECT_NEAR(w.velocity(heavy).x, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(w.mass(heavy), 3.0f);
}

TEST_F(PhysicsWorldTest, TriggersReportEnterAndExitAndNeverPush) {
    BodyId b = dynamic_body({0, 0, 0}, {10, 0, 0});
    ColliderId bc = circle(b);
    ColliderId zone = static_box({5, 0, 0}, {2, 2}, true);
    // Reported in the step that first brings the disc (radius 0.5) over the zone's edge at x = 4.
    float entered_at = -1.0f;
    for (int i = 0; i < 100; ++i) {
        run(1);
        // Latches the position of the first step that produced an event; the negative start value
        // marks it as not yet set, so later steps leave it alone.
        if (seen.size() == 1 && entered_at < 0.0f) entered_at = w.position(b).x;
    }
    EXPECT_GT(entered_at, 3.5f);
    // The ball moves 10 * 0.02 = 0.2 per step, so the step that first brings the overlap can end
    // at most 0.2 beyond 3.5. A report one step late would break this bound.
    EXPECT_LE(entered_at, 3.5f + 10.0f * kDt + 1e-4f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(seen[1].kind, ContactKind::TriggerExit);
    for (const ContactEvent& e : seen)
        EXPECT_TRUE((e.a == bc && e.b == zone) || (e.a == zone && e.b == bc));
    // A trigger that pushed, even briefly, would show here as lost speed.
    EXPECT_NEAR(w.velocity(b).x, 10.0f, 1e-4f);
}

// The front of a long capsule can leave a thin zone while its back is still inside, and its middle
// and ends reach a zone at different times. The count must follow the collider as a whole: one
// enter at the first overlap, one exit once no part overlaps.
TEST_F(PhysicsWorldTest, ACapsuleCountsAsOneCollider) {
    struct Case {
        const char* name;
        float capsule_yaw;  // 0: lying along the motion (z)
        Vec2 zone_size;
    };
    const Case cases[] = {
        {"along the motion through a thin zone", 0.0f, {4.0f, 0.3f}},
        {"along the motion through a wide zone", 0.0f, {4.0f, 8.0f}},
        {"across the motion", 90.0f, {8.0f, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.velocity = {0, 0, 10};
        // Holds the capsule at the yaw of its case for the whole passage, so that the case tests
        // the orientation it names.
        bd.freeze_rotation = true;
        BodyId b = world.create_body(bd);
        ColliderDef cap;
        cap.shape = ColliderShape::Capsule;
        cap.radius = 0.5f;
        cap.length = 4.0f;
        cap.yaw = c.capsule_yaw;
        world.add_collider(b, cap);
        BodyDef zd;
        zd.position = {0, 0, 10};
        ColliderDef zone;
        zone.size = c.zone_size;
        zone.is_trigger = true;
        world.add_collider(world.create_body(zd), zone);
        int enters = 0, exits = 0;
        // 150 steps carry the body 30 units. The widest zone ends at z = 10 + 4 = 14, so the
        // capsule is well clear of it and the exit has had time to come.
        for (int i = 0; i < 150; ++i) {
            world.step(kDt);
            for (const ContactEvent& e : world.contact_events()) {
                enters += e.kind == ContactKind::TriggerEnter;
                exits += e.kind == ContactKind::TriggerExit;
            }
        }
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 1);
    }
}

// A long side laid flat on a wall touches along a stretch and not at one point, yet must give a
// single enter. Uneven support along that stretch would also turn the body, which the yaw check
// would show.
TEST_F(PhysicsWorldTest, ACapsuleHittingAWallBroadsideReportsOneCollision) {
    BodyDef bd;
    bd.type = BodyType::Dynamic;
    bd.velocity = {0, 0, 5};
    BodyId b = w.create_body(bd);
    ColliderDef cap;
    cap.shape = ColliderShape::Capsule;
    cap.length = 4.0f;
    cap.yaw = 90.0f;
    w.add_collider(b, cap);
    static_box({0, 0, 3}, {10, 1});
    run(50);
    // Enters alone are counted, so whether the capsule later separates from the wall does not
    // matter here.
    EXPECT_EQ(count(ContactKind::CollisionEnter), 1);
    EXPECT_NEAR(w.yaw(b), 0.0f, 0.5f);  // flat against the wall: no spin
}

// A pair touches if its layers are allowed together and its height ranges meet. The ranges count
// as closed: a zone from 1.0 up touches a mover that spans 0..1, while one from 1.5 up does not.
TEST_F(PhysicsWorldTest, LayersAndHeightRangesDecideWhoTouches) {
    struct Case {
        const char* name;
        std::uint32_t mover_layer, zone_layer;
        bool layers_off;
        float zone_y_min, zone_y_max;  // the mover spans 0..1
        bool touches;
    };
    const Case cases[] = {
        {"same layer, shared heights", 3, 3, false, 0.0f, 2.0f, true},
        {"layers switched off", 3, 5, true, 0.0f, 2.0f, false},
        {"other layers still on", 3, 5, false, 0.0f, 2.0f, true},
        {"zone above the mover", 0, 0, false, 1.5f, 3.0f, false},
        {"zone resting on the mover's top", 0, 0, false, 1.0f, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        if (c.layers_off) world.set_layers_collide(c.mover_layer, c.zone_layer, false);
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.velocity = {10, 0, 0};
        ColliderDef mover;
        mover.shape = ColliderShape::Circle;
        mover.layer = c.mover_layer;
        world.add_collider(world.create_body(bd), mover);
        BodyDef zd;
        zd.position = {5, 0, 0};
        ColliderDef zone;
        zone.is_trigger = true;
        zone.layer = c.zone_layer;
        zone.y_min = c.zone_y_min;
        zone.y_max = c.zone_y_max;
        world.add_collider(world.create_body(zd), zone);
        bool touched = false;
        for (int i = 0; i < 50; ++i) {
            world.step(kDt);
            // Collects over the whole passage, since the enter shows up in one step and is gone
            // from the list in the next. In 50 steps the mover travels 10 units, past the zone at
            // x = 5.
            touched |= !world.contact_events().empty();
        }
        EXPECT_EQ(touched, c.touches);
    }
    // The fixture's world is still untouched, so this reads the default: layers collide. Reading
    // the pair back as (9, 7) checks that its order makes no difference.
    EXPECT_TRUE(w.layers_collide(7, 9));
    w.set_layers_collide(7, 9, false);
    EXPECT_FALSE(w.layers_collide(9, 7));
}

TEST_F(PhysicsWorldTest, SwitchingLayersOnWhileOverlappingReportsTheEnter) {
    w.set_layers_collide(1, 2, false);
    BodyId b = dynamic_body({0, 0, 0});
    ColliderDef c;
    c.shape = ColliderShape::Circle;
    c.layer = 1;
    w.add_collider(b, c);
    ColliderId zone = static_box({0, 0, 0}, {4, 4}, true);
    // The box is made on the default layer and moved before the first step, so the overlap is not
    // seen under the old layer.
    w.set_layer(zone, 2);
    run(10);
    EXPECT_TRUE(seen.empty());
    w.set_layers_collide(1, 2, true);
    // Nothing has moved since the last step. The change of the layer table alone must make the
    // world look again at pairs that already overlap.
    run(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ContactKind::TriggerEnter);
    w.set_layer(zone, 2);            // unchanged: no refilter, no new event
    // At y = 5 the body spans 5..6. It is still over the zone in the plane, so the exit comes from
    // height alone.
    w.set_pose(b, {0, 5, 0}, 0.0f);  // lifted clear of the zone's 0..2 height
    run(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, ContactKind::TriggerExit);
}

TEST_F(PhysicsWorldTest, RemovedCollidersReportNothingMoreAndTheirHandlesStayStale) {
    BodyId b = dynamic_body({0, 0, 0});
    circle(b);
    ColliderId zone = static_box({0, 0, 0}, {4, 4}, true);
    run(2);
    ASSERT_EQ(count(ContactKind::TriggerEnter), 1);
    w.remove_collider(zone);
    EXPECT_FALSE(w.contains(zone));
    run(5);
    EXPECT_EQ(seen.size(), 1u);  // no exit for a removed trigger

    ColliderId again = static_box({0, 0, 0}, {4, 4}, true);
    // The slot is used again, yet the old handle must stay invalid. Comparing the index alone
    // would therefore mistake the new zone for the removed one; handles have to be compared whole.
    EXPECT_EQ(again.index, zone.index);
    EXPECT_FALSE(w.contains(zone));
    run(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].a == again || seen[1].b == again);

    // Added and destroyed with its body before a step runs, so it never gets to report an enter.
    // The zone also reports no exit for the circle that was inside it, and the total stays at 2.
    ColliderId mover = circle(b, 0.2f);
    w.destroy_body(b);
    EXPECT_FALSE(w.contains(b));
    EXPECT_FALSE(w.contains(mover));
    run(5);
    EXPECT_EQ(seen.size(), 2u);
}

// Both type changes fall between two steps. The overlap must be carried over them, or the next
// step would take it for a new one, and the mass of 1 must come back after the kinematic spell.
TEST_F(PhysicsWorldTest, ChangingBodyTypeInsideATriggerDoesNotEnterAgain) {
    BodyId b = dynamic_body({0, 0, 0});
    circle(b);
    static_box({0, 0, 0}, {4, 4}, true);
    run(2);
    w.set_body_type(b, BodyType::Kinematic);
    w.set_body_type(b, BodyType::Dynamic);
    run(5);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(w.mass(b), 1.0f);
}

TEST_F(PhysicsWorldTest, ReshapingOrMovingAColliderKeepsItsTouches) {
    BodyId b = dynamic_body({0, 0, 0});
    ColliderId mover = circle(b);
    ColliderId zone = static_box({0, 0, 0}, {4, 4}, true);
    run(2);
    ASSERT_EQ(seen.size(), 1u);
    // Starting from the stored definition changes the radius alone and keeps the other settings of
    // the collider.
    ColliderDef bigger = w.collider_def(mover);
    bigger.radius = 1.0f;
    w.set_collider(mover, b, bigger);
    BodyId other = dynamic_body({0.5f, 0, 0});
    // Moves the collider to another body under the same handle. That body stands at x = 0.5,
    // inside the zone's -2..2, so the touch goes on and no exit or enter may appear.
    w.set_collider(mover, other, bigger);
    run(3);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(w.body_of(mover), other);
    EXPECT_FLOAT_EQ(w.collider_def(mover).radius, 1.0f);
    // Shrunk to a box clear of the zone: that is a real exit.
    ColliderDef away = bigger;
    away.shape = ColliderShape::Box;
    // The centre is relative to the body, so the box lands around x = 10.5, far beyond the zone's
    // edge at 2.
    away.center = {10, 0};
    w.set_collider(mover, other, away);
    run(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, ContactKind::TriggerExit);
    EXPECT_TRUE(seen[1].a == zone || seen[1].b == zone);
}

TEST_F(PhysicsWorldTest, ATriggerAppearingOverASleepingBodyIsReported) {
    BodyId b = dynamic_body({0, 0, 0});
    circle(b);
    run(60);
    // Without this the test could pass on a body that was still awake and would prove nothing
    // about sleeping ones.
    ASSERT_TRUE(w.is_sleeping(b));
    static_box({0, 0, 0}, {4, 4}, true);
    run(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ContactKind::TriggerEnter);
}

// The moving box covers z -0.5..0.5 and the fixed one 0.4..1.4, so they meet on a strip 0.1 wide
// at one corner. A free body would be turned by that hit; a frozen one must keep a yaw of exactly
// 0, whatever spin it is given.
TEST_F(PhysicsWorldTest, FrozenRotationIgnoresOffCentreHitsAndGivenSpin) {
    BodyDef d;
    d.type = BodyType::Dynamic;
    d.velocity = {10, 0, 0};
    d.freeze_rotation = true;
    BodyId b = w.create_body(d);
    ColliderDef box;
    box.size = {1, 1};
    w.add_collider(b, box);
    static_box({3, 0, 0.9f}, {1, 1});  // clips one corner
    w.set_angular_velocity(b, 200.0f);
    run(50);
    EXPECT_EQ(w.yaw(b), 0.0f);
    w.set_freeze_rotation(b, false);
    w.set_angular_velocity(b, 90.0f);
    run(1);
    EXPECT_GT(w.yaw(b), 0.0f);
    // Freezing and releasing rotation must leave the mass as it was.
    EXPECT_FLOAT_EQ(w.mass(b), 1.0f);
}

// Two ground quads 2 x 2 centred on the origin, at heights 0 and 1, uv 0..1 along x and z.
class RaycastTest : public PhysicsWorldTest {
  protected:
    Mesh quad;
    ColliderId low, high;
    void SetUp() override {
        quad.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        quad.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        quad.triangles = {0, 2, 1, 0, 3, 2};
        MeshColliderDef d;
        d.layer = 1;
        // The same definition serves both meshes: low goes in on layer 1, then the layer and user
        // data are changed for high. The masks in the tests pick a quad by these bits.
        low = w.add_mesh_collider(quad, Mat4(1.0f), d);
        d.layer = 2;
        d.user_data = 42;
        high = w.add_mesh_collider(quad, glm::translate(Mat4(1.0f), Vec3(0, 1, 0)), d);
    }
};

TEST_F(RaycastTest, HitsTheNearestMeshOnTheMaskAndReportsItsTextureCoordinate) {
    // The direction has length 2 on purpose: the distance must come out in world units, 10 from y
    // = 10 to y = 0, and not in multiples of the direction.
    auto down = [&](std::uint32_t mask) {
        return w.raycast({0.5f, 10, -0.5f}, {0, -2, 0}, 100.0f, mask);
    };
    auto hit_low = down(1u << 1);
    ASSERT_TRUE(hit_low);
    EXPECT_EQ(hit_low->collider, low);
    EXPECT_NEAR(hit_low->distance, 10.0f, 1e-5f);
    // The quad runs from -1 to 1, so x = 0.5 maps to (0.5 + 1) / 2 = 0.75 and z = -0.5 to 0.25.
    EXPECT_NEAR(hit_low->texture_coord.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hit_low->texture_coord.y, 0.25f, 1e-5f);
    EXPECT_NEAR(hit_low->normal.y, 1.0f, 1e-5f);

    auto hit_high = down((1u << 1) | (1u << 2));
    ASSERT_TRUE(hit_high);
    EXPECT_EQ(hit_high->collider, high);
    EXPECT_EQ(hit_high->user_data, 42u);
    EXPECT_NEAR(hit_high->point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit_high->texture_coord.x, 0.75f, 1e-5f);

    EXPECT_FALSE(down(1u << 3));
    // The upper quad is 9 below the origin, so a reach of 8.5 ends short of it. The next two rays
    // pass beside the quads, whose edge is at x = 1, and have no direction at all; both count as
    // no hit.
    EXPECT_FALSE(w.raycast({0.5f, 10, -0.5f}, {0, -1, 0}, 8.5f, PhysicsWorld::kAllLayers));
    EXPECT_FALSE(w.raycast({3.0f, 10, 0}, {0, -1, 0}, 100.0f, PhysicsWorld::kAllLayers));
    EXPECT_FALSE(w.raycast({0, 10, 0}, {0, 0, 0}, 100.0f, PhysicsWorld::kAllLayers));
}

TEST_F(RaycastTest, PrismsTriggersAndReplacedMeshes) {
    BodyDef d;
    d.position = {0.5f, 0, -0.5f};
    ColliderDef post;
    post.shape = ColliderShape::Circle;
    post.radius = 0.2f;
    post.y_max = 3.0f;
    post.is_trigger = true;
    post.layer = 2;
    ColliderId trigger = w.add_collider(w.create_body(d), post);
    auto hit = w.raycast({0.5f, 10, -0.5f}, {0, -1, 0}, 100.0f, 1u << 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, trigger);
    // The post is 3 high and stands above the quad on the same layer, so the ray from y = 10 meets
    // its top after 7. Triggers are hit unless the query asks to ignore them.
    EXPECT_NEAR(hit->distance, 7.0f, 1e-5f);
    // Shapes without a mesh have no texture coordinates and report zero.
    EXPECT_EQ(hit->texture_coord, Vec2(0.0f));
    hit = w.raycast({0.5f, 10, -0.5f}, {0, -1, 0}, 100.0f, 1u << 2, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, high);

    // Replaces the mesh under the same handle. Shifted by 5 it covers x 4..6, so the ray at 5.5
    // finds it there, and after its removal finds nothing, as the low quad ends at x = 1.
    w.set_mesh(high, quad, glm::translate(Mat4(1.0f), Vec3(5, 1, 0)));
    hit = w.raycast({5.5f, 10, -0.5f}, {0, -1, 0}, 100.0f, 1u << 2, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, high);
    w.remove_collider(high);
    EXPECT_FALSE(w.raycast({5.5f, 10, -0.5f}, {0, -1, 0}, 100.0f, PhysicsWorld::kAllLayers));
}

TEST(PhysicsWorldDeterminism, IdenticalRunsGiveIdenticalPoses) {
    auto simulate = [] {
        PhysicsWorld w;
        std::vector<BodyId> balls;
        for (int i = 0; i < 6; ++i) {
            BodyDef d;
            d.type = BodyType::Dynamic;
            d.position = {float(i) * 1.3f, 0, float(i % 3)};
            // The balls further left move faster in x, so they catch up with the others and
            // collide. Without collisions the runs would agree too easily.
            d.velocity = {7.0f - float(i), 0, 3.0f + float(i)};
            d.linear_damping = 0.5f;
            BodyId b = w.create_body(d);
            ColliderDef c;
            c.shape = i % 2 ? ColliderShape::Circle : ColliderShape::Capsule;
            c.material.restitution = 0.6f;
            w.add_collider(b, c);
            balls.push_back(b);
        }
        for (int i = 0; i < 200; ++i) w.step(kDt);
        std::vector<float> out;
        for (BodyId b : balls) out.insert(out.end(), {w.position(b).x, w.position(b).z, w.yaw(b)});
        return out;
    };
    // Compares the floats exactly. A tolerance would hide results that depend on, say, memory
    // addresses or the order of a container.
    EXPECT_EQ(simulate(), simulate());
}

// Two worlds given the same bodies and the same changes; one also holds a far body that never
// sleeps, so it steps every time, while the other skips its steps whenever all its bodies rest.
// Nothing may tell them apart.
TEST(PhysicsWorldRest, SkippedStepsAtRestChangeNothing) {
    struct Twin {
        PhysicsWorld w;
        BodyId a, b;
        ColliderId ca, cb, wall;
        std::vector<ContactEvent> seen;
        // The bodies and colliders are made in the same order in both worlds and the far body
        // comes last, so the ids of the shared ones are the same in both. same() depends on this
        // when it uses one twin's ids in the other's world.
        explicit Twin(bool kept_awake) {
            BodyDef d;
            d.type = BodyType::Dynamic;
            d.linear_damping = 3.0f;
            d.angular_damping = 3.0f;
            // With damping 3 the body slides 4 / 3, about 1.33 units, and comes to rest short of
            // the wall, whose face is at x = 2.5.
            d.velocity = {4, 0, 0};
            a = w.create_body(d);
            d.velocity = {0, 0, 0};
            d.position = {0, 0, 3};
            b = w.create_body(d);
            ColliderDef c;
            c.shape = ColliderShape::Circle;
            c.radius = 0.5f;
            ca = w.add_collider(a, c);
            cb = w.add_collider(b, c);
            BodyDef s;
            s.position = {3, 0, 0};
            ColliderDef box;
            box.size = {1, 10};
            box.y_max = 2.0f;
            wall = w.add_collider(w.create_body(s), box);
            if (kept_awake) {
                BodyDef far;
                far.type = BodyType::Kinematic;
                far.position = {1000, 0, 1000};
                far.allow_sleep = false;
                w.create_body(far);
            }
        }
        void step() {
            w.step(0.02f);
            seen.insert(seen.end(), w.contact_events().begin(), w.contact_events().end());
        }
    };
    Twin skipping(false), stepping(true);
    // A failed ASSERT leaves this lambda and not the test, so the following changes are still
    // applied and checked.
    auto same = [&](const char* after) {
        // Eight seconds, long enough for a damping of 3 to bring the bodies to rest well before
        // the end, so that a good part of the steps can be skipped.
        for (int i = 0; i < 400; ++i) {
            skipping.step();
            stepping.step();
            for (BodyId id : {skipping.a, skipping.b}) {
                ASSERT_EQ(skipping.w.position(id), stepping.w.position(id)) << after << " " << i;
                ASSERT_EQ(skipping.w.yaw(id), stepping.w.yaw(id)) << after << " " << i;
                ASSERT_EQ(skipping.w.velocity(id), stepping.w.velocity(id)) << after << " " << i;
            }
            ASSERT_EQ(skipping.seen.size(), stepping.seen.size()) << after << " " << i;
        }
        for (std::size_t i = 0; i < skipping.seen.size(); ++i) {
            EXPECT_EQ(skipping.seen[i].kind, stepping.seen[i].kind) << after;
            EXPECT_EQ(skipping.seen[i].a, stepping.seen[i].a) << after;
            EXPECT_EQ(skipping.seen[i].b, stepping.seen[i].b) << after;
            EXPECT_EQ(skipping.seen[i].point, stepping.seen[i].point) << after;
        }
        // Both came to rest again, so the next change starts from skipped steps.
        EXPECT_TRUE(skipping.w.is_sleeping(skipping.a) && skipping.w.is_sleeping(skipping.b))
            << after;
    };
    same("the first slide");
    struct Change {
        const char* name;
        void (*apply)(Twin&);
    } changes[] = {
        {"a push",
         [](Twin& t) {
             t.w.set_velocity(t.a, {0, 0, 5});
         }},
        {"a move into the wall",
         [](Twin& t) {
             // The wall covers x 2.5..3.5, so the body is put down inside it and must be pushed
             // out, although it was at rest before.
             t.w.set_pose(t.b, {2.6f, 0, 3}, 30.0f);
         }},
        {"a spin", [](Twin& t) { t.w.set_angular_velocity(t.b, 200.0f); }},
        {"a wake", [](Twin& t) { t.w.wake_up(t.a); }},
        {"a trigger over a body",
         [](Twin& t) {
             BodyDef s;
             // Read when the change is applied: the trigger appears right on top of the resting
             // body, which has to notice it without moving.
             s.position = t.w.position(t.a);
             ColliderDef c;
             c.is_trigger = true;
             c.size = {2, 2};
             c.y_max = 2.0f;
             t.w.add_collider(t.w.create_body(s), c);
         }},
        {"a layer the wall ignores",
         [](Twin& t) {
             t.w.set_layers_collide(0, 3, false);
             // Takes effect on a resting body; the push that follows then tests that the new
             // filter is in force once it moves.
             t.w.set_layer(t.cb, 3);
             t.w.set_velocity(t.b, {3, 0, 0});
         }},
        {"a bigger collider",
         [](Twin& t) {
             ColliderDef c;
             c.shape = ColliderShape::Circle;
             c.radius = 1.5f;
             t.w.set_collider(t.ca, t.a, c);
         }},
        {"the wall removed",
         [](Twin& t) {
             t.w.remove_collider(t.wall);
             t.w.set_velocity(t.a, {6, 0, 0});
         }},
        {"a body made static", [](Twin& t) { t.w.set_body_type(t.b, BodyType::Static); }},
    };
    // The changes build on one another: each starts from the state the one before left at rest.
    // Both twins get the change before either steps, so they stay in step.
    for (const Change& c : changes) {
        c.apply(skipping);
        c.apply(stepping);
        same(c.name);
    }
}

}  // namespace
}  // namespace eng
