#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/world/world.h"

using namespace eng;

namespace {

struct Host : Component {};

// Sets a flag when its frame is destroyed (stopping must run the locals' destructors).
struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
};

Routine count_frames(int* n, bool* destroyed) {
    Flag f{destroyed};
    for (;;) {
        ++*n;
        co_await next_frame();
    }
}

Routine after(float s, bool real, int* fired_frame, const World* w) {
    if (real)
        co_await wait_real_seconds(s);
    else
        co_await wait_seconds(s);
    *fired_frame = w->time().frame_count;
}

struct Fixture : ::testing::Test {
    World w;
    GameObject& obj = w.scene().create("host");
    Host& host = obj.add_component<Host>();
};

}  // namespace

using RoutineTest = Fixture;

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    int n = 0;
    bool destroyed = false;
    RoutineHandle h = host.start_routine(count_frames(&n, &destroyed));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(w.scheduler().is_running(h));
    w.run_frames(3, 0.02f);
    EXPECT_EQ(n, 4);
    host.stop_routine(h);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(w.scheduler().is_running(h));
    w.run_frames(2, 0.02f);
    EXPECT_EQ(n, 4);
}

TEST_F(RoutineTest, StopsWithOwnerDestructionAndDeactivation) {
    int n1 = 0, n2 = 0;
    bool d1 = false, d2 = false;
    GameObject& other = w.scene().create("other");
    Host& h2 = other.add_component<Host>();
    host.start_routine(count_frames(&n1, &d1));
    h2.start_routine(count_frames(&n2, &d2));
    obj.set_active(false);
    EXPECT_TRUE(d1);
    w.scene().destroy(other);
    EXPECT_TRUE(d2);  // at once, not at the end of the frame
    w.run_frames(2, 0.02f);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(w.scheduler().running_count(), 0u);
    // An inactive owner starts nothing.
    EXPECT_FALSE(host.start_routine(count_frames(&n1, &d1)));
}

TEST_F(RoutineTest, SecondsWaitResumesAtFirstFrameAtLeastThatLong) {
    int fired = -1;
    host.start_routine(after(0.1f, false, &fired, &w));
    w.run_frames(10, 0.025f);
    EXPECT_EQ(fired, 4);  // 4 x 0.025 = 0.1
    fired = -1;
    int start = w.time().frame_count;
    host.start_routine(after(0.0f, false, &fired, &w));
    EXPECT_EQ(fired, -1);  // a zero wait still waits for the next frame
    w.frame(0.02f);
    EXPECT_EQ(fired, start + 1);
}

// The engine clock is double: a wait started after a week and a half of play fires on the same
// frame as one started at the first frame, for scaled and real time alike.
TEST(RoutineClockTest, TenthOfASecondWaitFiresOnTheSameFrameAtZeroAndAfterAMillionSeconds) {
    for (const bool real : {false, true}) {
        int frames_taken[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            World w;
            Host& host = w.scene().create("host").add_component<Host>();
            if (k == 1) w.advance_clock(1.0e6);
            w.frame(1.0f / 60);
            const int start = w.time().frame_count;
            int fired = -1;
            host.start_routine(after(0.1f, real, &fired, &w));
            w.run_frames(30, 1.0f / 60);
            frames_taken[k] = fired - start;
        }
        EXPECT_EQ(frames_taken[0], 6) << "real " << real;
        EXPECT_EQ(frames_taken[1], frames_taken[0]) << "real " << real;
    }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    int scaled = -1, real = -1;
    host.start_routine(after(0.5f, false, &scaled, &w));
    host.start_routine(after(0.5f, true, &real, &w));
    w.time().time_scale = 0;
    w.run_frames(60, 0.02f);
    EXPECT_EQ(scaled, -1);
    EXPECT_NE(real, -1);
    w.time().time_scale = 1;
    w.run_frames(30, 0.02f);
    EXPECT_NE(scaled, -1);
}

TEST_F(RoutineTest, ResumeInStartOrderAndPhysicsStepWaits) {
    std::vector<std::string> log;
    auto named = [&](std::string name) -> Routine {
        co_await wait_seconds(0.05f);
        log.push_back(name);
    };
    host.start_routine(named("first"));
    host.start_routine(named("second"));
    auto stepper = [&]() -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await next_physics_step();
            log.push_back("step" + std::to_string(w.time().physics_steps));
        }
    };
    host.start_routine(stepper());
    w.run_frames(3, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"step1", "step2", "first", "second"}));
}

TEST_F(RoutineTest, ConditionWaitAndSelfStop) {
    bool go = false;
    int done = 0;
    RoutineHandle self;
    auto waiter = [&]() -> Routine {
        co_await wait_until([&] { return go; });
        ++done;
        host.stop_routine(self);  // stopping itself mid-step is deferred to its suspension
        co_await next_frame();
        ++done;
    };
    self = host.start_routine(waiter());
    w.run_frames(3, 0.02f);
    EXPECT_EQ(done, 0);
    go = true;
    w.run_frames(3, 0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(w.scheduler().is_running(self));
}

TEST(FrameLoop, PhysicsStepsFromAccumulatedScaledTime) {
    World w;
    w.run_frames(60, 1.0f / 60.0f);
    EXPECT_GE(w.time().physics_steps, 49);  // 1 s of 0.02 s steps, give or take float drift
    EXPECT_LE(w.time().physics_steps, 50);
    World slow;
    slow.frame(1.0f);  // a long frame counts as at most 1/3 s
    EXPECT_NEAR(slow.time().delta, 1.0f / 3, 1e-6);
    EXPECT_EQ(slow.time().physics_steps, 16);
}
