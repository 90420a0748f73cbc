/*
 * Steps a real world frame by frame and checks in which frame each callback of a timed sequence or
 * timer component fires. The fixture's callbacks append to one shared list, which Frames clears
 * before each frame and copies after it. What a sequence does while it is being created must
 * therefore be checked before Frames is called. Where a boundary matters the deltas are 0.25 or
 * 0.125, whose sums are exact in binary, so "equal to the delay" can be told from "past it".
 */
#include "common/timing/timed_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/timing/timer_helper.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

using namespace game;

namespace {

struct Owner : eng::Behaviour {};

struct SequenceTest : ::testing::Test {
    std::vector<std::string> calls;
    eng::World w;
    // Members are initialised in declaration order: the world must stand above obj, and obj above
    // owner.
    eng::GameObject& obj = w.scene().create("owner");
    Owner& owner = obj.add_component<Owner>();

    // Progress values are cut to five characters, so 0.25 is logged as "0.250" and -1 as "-1.00".
    // The callbacks capture the fixture, which has to outlive the run.
    std::shared_ptr<TimedSequence> Make(float delay, float step) {
        return TimedSequence::CreateSequence(
            &owner, delay, step, [this] { calls.push_back("start"); },
            [this](float t) { calls.push_back(std::to_string(t).substr(0, 5)); },
            [this] { calls.push_back("end"); });
    }
    // Runs frames and returns the calls each one made.
    std::vector<std::vector<std::string>> Frames(int n, float dt) {
        std::vector<std::vector<std::string>> out;
        for (int i = 0; i < n; ++i) {
            calls.clear();
            w.frame(dt);
            out.push_back(calls);
        }
        return out;
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(SequenceTest, EndFiresInFirstFrameStrictlyPastTheDelay) {
    bool ended = false;
    auto s = TimedSequence::CreateSequence(&owner, 0.5f, [&] { ended = true; });
    EXPECT_TRUE(s->IsRunning());
    w.run_frames(2, 0.25f);  // elapsed exactly 0.5: not past it
    EXPECT_FALSE(ended);
    w.frame(0.25f);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(s->IsRunning());
}

TEST_F(SequenceTest, ZeroDelayWaitsForANonZeroDelta) {
    bool ended = false;
    // At time scale 0 each delta is 0, so elapsed stays at 0 and is not past a delay of 0. The
    // first frame of 0.02 s is.
    w.time().time_scale = 0;
    TimedSequence::CreateSequence(&owner, 0.0f, [&] { ended = true; });
    w.run_frames(3, 0.02f);
    EXPECT_FALSE(ended);
    w.time().time_scale = 1;
    w.frame(0.02f);
    EXPECT_TRUE(ended);
}

TEST_F(SequenceTest, NegativeDelayRunsWhollyInsideBegin) {
    // Elapsed 0 is already past -1, so start, one progress call with the delay itself and end all
    // happen before CreateSequence returns.
    auto s = Make(-1.0f, 0.0f);
    EXPECT_EQ(calls, (V{"start", "-1.00", "end"}));
    EXPECT_FALSE(s->IsRunning());
}

TEST_F(SequenceTest, PerFrameModeProgressCalls) {
    Make(1.0f, 0.0f);
    EXPECT_EQ(calls, (V{"start"}));
    auto f = Frames(5, 0.25f);
    EXPECT_EQ(f[0], (V{"0.250"}));
    EXPECT_EQ(f[3], (V{"1.000"}));  // equal to the delay: goes on
    // The frame that passes the delay makes two progress calls: the raw elapsed 1.25, then exactly
    // the delay. A listener can thus count on seeing the final value before end.
    EXPECT_EQ(f[4], (V{"1.250", "1.000", "end"}));
}

TEST_F(SequenceTest, SteppedModeDiscardsTheExcess) {
    Make(1.0f, 0.3f);
    // Three frames of 0.125 make 0.375, which passes the step of 0.3. The 0.075 left over is
    // dropped, so the next call again takes three frames and comes at 0.75. Had it been carried
    // over, that call would have come a frame earlier, at 0.625.
    auto f = Frames(9, 0.125f);
    std::vector<V> expected(9);
    expected[2] = {"0.375"};
    expected[5] = {"0.750"};
    expected[8] = {"1.125", "1.000", "end"};
    EXPECT_EQ(f, expected);
}

TEST_F(SequenceTest, StopAndUpdateTiming) {
    auto s = Make(1.0f, 0.0f);
    Frames(1, 0.25f);
    s->Stop();
    // Six more frames would take elapsed to 1.75, well past the delay of 1, so silence here means
    // the stop held.
    auto f = Frames(6, 0.25f);
    for (auto& frame : f) EXPECT_TRUE(frame.empty());
    EXPECT_TRUE(s->IsRunning());  // a stopped run keeps reporting running

    calls.clear();
    auto t = Make(2.0f, 0.0f);
    Frames(3, 0.25f);
    // Elapsed time survives the change: 0.75 before it, 1.0 after the next frame. That is past the
    // new delay of 0.5, which also becomes the final progress value.
    t->UpdateTiming(0.5f, 0.0f);
    auto g = Frames(1, 0.25f);
    EXPECT_EQ(g[0], (V{"1.000", "0.500", "end"}));
}

TEST_F(SequenceTest, PausedTimeDelaysTheEnd) {
    bool ended = false;
    TimedSequence::CreateSequence(&owner, 1.0f, [&] { ended = true; });
    w.run_frames(2, 0.25f);
    w.time().time_scale = 0;
    // A hundred paused frames add nothing to the 0.5 s already run. The two frames after them
    // reach exactly 1.0, which is not yet past the delay.
    w.run_frames(100, 0.25f);
    EXPECT_FALSE(ended);
    w.time().time_scale = 1;
    w.run_frames(2, 0.25f);
    EXPECT_FALSE(ended);
    w.frame(0.25f);
    EXPECT_TRUE(ended);
}

TEST_F(SequenceTest, RunOwnsItsSequenceAndStopsWithTheOwner) {
    bool ended = false;
    {
        TimedSequence::CreateSequence(&owner, 0.1f, [&] { ended = true; });
    }  // dropped at once
    w.run_frames(10, 0.02f);
    EXPECT_TRUE(ended);
    ended = false;
    TimedSequence::CreateSequence(&owner, 0.1f, [&] { ended = true; });
    // Switching the owner off ends the run for good; switching it back on does not resume it.
    obj.set_active(false);
    obj.set_active(true);
    w.run_frames(10, 0.02f);
    EXPECT_FALSE(ended);
}

TEST_F(SequenceTest, TimerHelperRealTimeScaledTimeAndCancel) {
    auto& real = obj.add_component<TimerHelper>();
    auto& scaled = obj.add_component<TimerHelper>();
    real.duration = scaled.duration = 0.5f;
    real.isRealtime = true;
    int realFired = 0, scaledFired = 0;
    // Only the address of key is passed on. Both timers can use the same one because each has its
    // own callback list.
    static const char key = 0;
    real.callback.add(this, &key, [&] { ++realFired; });
    scaled.callback.add(this, &key, [&] { ++scaledFired; });
    real.CancelTimer();  // before any start: nothing
    real.StartTimer();
    scaled.StartTimer();
    w.time().time_scale = 0;
    // Thirty frames of 0.02 s are 0.6 s, past the duration of 0.5 for the real-time timer, while
    // the scaled one has gained nothing.
    w.run_frames(30, 0.02f);
    EXPECT_EQ(realFired, 1);
    EXPECT_EQ(scaledFired, 0);
    w.time().time_scale = 1;
    scaled.StartTimer();  // the first wait goes on and can no longer be cancelled
    scaled.CancelTimer();
    w.run_frames(30, 0.02f);
    // One call, not two: the cancel ended the second wait only, and the first one fired.
    EXPECT_EQ(scaledFired, 1);
}
