// Counts heap allocations around steady-state frames: the scheduler and running timed sequences
// must not allocate per frame.
#include <gtest/gtest.h>

#include "common/timing/timed_sequence.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "tests/support/allocation_counter.h"

namespace {
// Overriding on_frame gives the owner a per-frame call of its own, so that path runs inside the
// measured frames too.
struct Owner : eng::Behaviour {
    void on_frame() override {}
};
}  // namespace

TEST(FrameAllocations, RunningSequencesAndWaitsAllocateNothingPerFrame) {
    eng::World w;
    auto& owner = w.scene().create("owner").add_component<Owner>();
    float sink = 0;
    // A delay of 1e6 seconds keeps all 400 sequences running through the 130 frames. Half report
    // progress every frame, half in steps of 0.05 s.
    for (int i = 0; i < 200; ++i) {
        game::TimedSequence::CreateSequence(
            &owner, 1e6f, 0.0f, nullptr, [&sink](float t) { sink += t; }, nullptr);
        game::TimedSequence::CreateSequence(
            &owner, 1e6f, 0.05f, nullptr, [&sink](float t) { sink += t; }, nullptr);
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
    // These ten frames come before the counter is reset, so first-time growth in them is not held
    // against the steady state.
    w.run_frames(10, 1.0f / 60);
    plowtest::allocations = 0;
    plowtest::counting = true;
    w.run_frames(120, 1.0f / 60);
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
    // Shows that progress callbacks really ran; zero allocations from idle sequences would prove
    // nothing.
    EXPECT_GT(sink, 0);
}
