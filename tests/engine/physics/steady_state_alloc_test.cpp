// Counts operator new while a busy scene steps, to hold the world to allocating nothing per step
// once its buffers have grown. (Box2D's own pools sit on malloc and are not counted here.)
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "tests/support/allocation_counter.h"

namespace eng {
namespace {

TEST(PhysicsSteadyState, SteppingAndRayCastingAllocateNothing) {
    PhysicsWorld w;
    BodyDef walls;
    BodyId walls_body = w.create_body(walls);
    // Four sides on one body, set apart by their collider centres: two at z = -10 and 10, two at x
    // = -10 and 10. They close off a square, so the movers cannot drift away and stop touching
    // things.
    for (int i = 0; i < 4; ++i) {
        ColliderDef c;
        c.size = i < 2 ? Vec2(20, 1) : Vec2(1, 20);
        c.center = i < 2 ? Vec2(0, i ? 10.0f : -10.0f) : Vec2(i == 3 ? 10.0f : -10.0f, 0);
        c.material.restitution = 1.0f;
        w.add_collider(walls_body, c);
    }
    ColliderDef zone;
    zone.size = {4, 4};
    zone.is_trigger = true;
    w.add_collider(w.create_body(walls), zone);
    for (int i = 0; i < 3; ++i) {
        BodyDef d;
        d.type = BodyType::Dynamic;
        d.position = {float(i) * 3.0f - 3.0f, 0, 2.0f};
        d.velocity = {13.0f + float(i), 0, 7.0f - float(i) * 5.0f};
        // A resting scene would pass without testing much, so sleep is off and the restitution of
        // 1 keeps the bodies bouncing.
        d.allow_sleep = false;
        ColliderDef c;
        c.shape = i == 1 ? ColliderShape::Capsule : ColliderShape::Circle;
        c.material.restitution = 1.0f;
        w.add_collider(w.create_body(d), c);
    }
    long events = 0;
    auto run = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            w.step(0.02f);
            events += long(w.contact_events().size());
            (void)w.raycast({0, 5, 0}, {0.3f, -1, 0.2f}, 50.0f, PhysicsWorld::kAllLayers);
        }
    };
    // Warm-up: buffers may grow here, uncounted. The event total is reset afterwards, so that it
    // covers the same 1000 steps as the allocation count.
    run(500);
    events = 0;
    plowtest::allocations = 0;
    plowtest::counting = true;
    run(1000);
    // Stops counting before the checks, as the test macros may allocate themselves.
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
    EXPECT_GT(events, 50);  // the scene kept touching while counted
}

// Counts the callbacks that reach a component. It writes through a pointer to a counter owned by
// the test, which has to outlive the scene; there the counter is declared before the world.
struct Counter : Component {
    long* hits;
    explicit Counter(long* h) : hits(h) {}
    void on_trigger_enter(Collider&) override { ++*hits; }
    void on_collision_enter(const Collision&) override { ++*hits; }
};

// Runs the same kind of scene through game objects and components, so that carrying contacts to
// the callbacks and casting rays through PhysicsSystem are held to the rule as well, and not just
// the world beneath.
TEST(PhysicsSteadyState, TheSceneSideAllocatesNothingEither) {
    long hits = 0;
    World world;
    PhysicsSystem physics(world);
    for (int i = 0; i < 4; ++i) {
        GameObject& wall = world.scene().create("wall");
        wall.transform().set_position(i < 2 ? Vec3(0, 0, i ? 10.0f : -10.0f)
                                            : Vec3(i == 3 ? 10.0f : -10.0f, 0, 0));
        auto& b = wall.add_component<BoxCollider>();
        b.set_size(i < 2 ? Vec3(20, 1, 1) : Vec3(1, 1, 20));
        b.set_material({0.0f, 1.0f});
        wall.add_component<Counter>(&hits);
    }
    GameObject& zone = world.scene().create("zone");
    zone.add_component<BoxCollider>().set_is_trigger(true);
    zone.transform().set_local_scale({4, 1, 4});
    for (int i = 0; i < 2; ++i) {
        GameObject& ball = world.scene().create("ball");
        ball.transform().set_position({float(i) * 4.0f - 2.0f, 0, 3.0f});
        auto& rb = ball.add_component<Rigidbody>();
        rb.set_velocity({13.0f + float(i), 0, 7.0f - float(i) * 9.0f});
        if (i)
            ball.add_component<CapsuleCollider>().set_material({0.0f, 1.0f});
        else
            ball.add_component<CircleCollider>().set_material({0.0f, 1.0f});
        ball.add_component<Counter>(&hits);
    }
    auto run = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            // Simulating comes first, as it produces the contacts that the next call hands to the
            // components.
            physics.simulate(0.02f);
            physics.deliver_contacts();
            (void)physics.raycast({0, 5, 0}, {0.3f, -1, 0.2f}, 50.0f);
        }
    };
    run(500);
    hits = 0;
    plowtest::allocations = 0;
    plowtest::counting = true;
    run(1000);
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
    // Shows that callbacks kept arriving in the counted steps; a silent scene would make the zero
    // above worthless.
    EXPECT_GT(hits, 50);
}

}  // namespace
}  // namespace eng
