// Counts operator new while a busy scene steps, to hold the world to allocating nothing per step
// once its buffers have grown. (Box2D's own pools sit on malloc and are not counted here.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/physics/physics_world.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace eng {
namespace {

TEST(PhysicsSteadyState, SteppingAndRayCastingAllocateNothing) {
    PhysicsWorld w;
    BodyDef walls;
    BodyId walls_body = w.create_body(walls);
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
    run(500);
    events = 0;
    g_counting = true;
    run(1000);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_GT(events, 50);  // the scene kept touching while counted
}

}  // namespace
}  // namespace eng
