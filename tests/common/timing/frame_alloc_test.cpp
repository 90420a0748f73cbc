// Counts heap allocations around steady-state frames: the scheduler and running timed sequences
// must not allocate per frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "common/timing/timed_sequence.h"
#include "engine/scene/scene.h"
#include "engine/time/world.h"

// The replacements below pair operator new with free() on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
struct Owner : eng::Behaviour {
    void on_frame() override {}
};
}  // namespace

TEST(FrameAllocations, RunningSequencesAndWaitsAllocateNothingPerFrame) {
    eng::World w;
    auto& owner = w.scene().create("owner").add_component<Owner>();
    float sink = 0;
    for (int i = 0; i < 200; ++i) {
        game::TimedSequence::CreateSequence(&owner, 1e6f, 0.0f, nullptr, [&sink](float t) { sink += t; }, nullptr);
        game::TimedSequence::CreateSequence(&owner, 1e6f, 0.05f, nullptr, [&sink](float t) { sink += t; }, nullptr);
    }
    auto waiter = [](eng::World& world) -> eng::Routine {
        for (;;) {
            co_await eng::wait_seconds(0.05f);
            co_await eng::wait_real_seconds(0.05f);
            co_await eng::next_physics_step();
        }
        (void)world;
    };
    for (int i = 0; i < 50; ++i) owner.start_routine(waiter(w));
    w.run_frames(10, 1.0f / 60);
    long before = g_allocations.load();
    w.run_frames(120, 1.0f / 60);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(sink, 0);
}
