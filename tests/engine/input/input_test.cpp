/*
 * Drives the input state the way a host does: raw events are queued, begin_frame turns them into
 * the state of one frame, and that state is then read back. Nothing queued is visible before the
 * next begin_frame, so the order of the two calls carries the meaning of each test. Touches,
 * mouse, keys and a controller share this cycle, and the mouse can also appear as a touch. Events
 * that would hide a touch phase are held over to a later frame. The last tests replay timed touch
 * events through a script, which queues them as its own clock passes.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/input/scripted_input.h"

namespace eng {
namespace {

// Frame length for the tests that step at a steady 60 frames a second; waits and tap gaps below
// are counted in these.
constexpr float kDt = 1.0f / 60.0f;

TEST(Input, DragWalksThroughEveryPhaseAndThenLeaves) {
    Input in;
    in.queue_touch(TouchAction::Down, 3, {10, 20});
    in.begin_frame(kDt);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).finger_id, 3);
    EXPECT_EQ(in.touch(0).position, Vec2(10, 20));

    in.queue_touch(TouchAction::Move, 3, {15, 20});
    in.queue_touch(TouchAction::Move, 3, {18, 24});
    in.begin_frame(kDt);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).position, Vec2(18, 24));
    EXPECT_EQ(in.touch(0).delta_position, Vec2(8, 4));  // both moves of the frame add up

    // With no event queued, a held finger turns Stationary and its delta falls back to zero. This
    // quiet frame does not restart delta_time, which is why the lift below reports two frames.
    in.begin_frame(kDt);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touch(0).delta_position, Vec2(0, 0));

    in.queue_touch(TouchAction::Up, 3, {18, 24});
    in.begin_frame(kDt);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_NEAR(in.touch(0).delta_time, 2 * kDt, 1e-6f);  // since the last change, two frames ago

    // An Ended touch is listed for exactly one frame, so a reader that polls each frame can see
    // the lift before the entry goes.
    in.begin_frame(kDt);
    EXPECT_EQ(in.touch_count(), 0);
}

// A tap shorter than a frame must not vanish. The Began frame stops at the Down, keeping its
// position (5, 5), and whatever followed it waits for the next frame. Both ways of ending a touch
// are held over alike.
TEST(Input, PressAndLiftInOneFrameAreSeenInTwoFrames) {
    for (TouchAction end : {TouchAction::Up, TouchAction::Cancel}) {
        Input in;
        in.queue_touch(TouchAction::Down, 0, {5, 5});
        in.queue_touch(TouchAction::Move, 0, {9, 5});
        in.queue_touch(end, 0, {9, 5});
        in.begin_frame(kDt);
        ASSERT_EQ(in.touch_count(), 1);
        EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
        EXPECT_EQ(in.touch(0).position, Vec2(5, 5));
        in.begin_frame(kDt);  // the move and the lift land together, at the final position
        ASSERT_EQ(in.touch_count(), 1);
        EXPECT_EQ(in.touch(0).phase,
                  end == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Cancelled);
        EXPECT_EQ(in.touch(0).position, Vec2(9, 5));
        in.begin_frame(kDt);
        EXPECT_EQ(in.touch_count(), 0);
    }
}

TEST(Input, LiftAndNewPressOfTheSameFingerInOneFrameKeepBothTouches) {
    Input in;
    in.queue_touch(TouchAction::Down, 0, {1, 1});
    in.begin_frame(kDt);
    // Both events carry finger 0, so applying them in one frame would let the new press overwrite
    // the lift. The Down is held back instead: this frame shows Ended, the next one Began at (50,
    // 50).
    in.queue_touch(TouchAction::Up, 0, {1, 1});
    in.queue_touch(TouchAction::Down, 0, {50, 50});
    in.begin_frame(kDt);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    in.begin_frame(kDt);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, Vec2(50, 50));
}

TEST(Input, MultiTouchOffReportsOnlyTheFirstFingerForTheOthersWholeLife) {
    Input in;
    in.set_multi_touch_enabled(false);
    in.queue_touch(TouchAction::Down, 1, {1, 1});
    in.begin_frame(kDt);
    in.queue_touch(TouchAction::Down, 2, {2, 2});
    in.begin_frame(kDt);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).finger_id, 1);

    // Finger 1 leaves by an ordinary Up, so finger 2 stays unreported even though it is still down
    // and moving. A Cancel here would follow the hand-on rule of the next test.
    in.queue_touch(TouchAction::Up, 1, {1, 1});
    in.begin_frame(kDt);
    in.queue_touch(TouchAction::Move, 2, {3, 3});
    in.begin_frame(kDt);
    EXPECT_EQ(in.touch_count(), 0);  // finger 2 went down while 1 was held: never reported
    // Finger 2 was refused, so its Up produces no Ended phase and does not delay finger 4, which
    // is reported in this same frame.
    in.queue_touch(TouchAction::Up, 2, {3, 3});
    in.queue_touch(TouchAction::Down, 4, {4, 4});
    in.begin_frame(kDt);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).finger_id, 4);
}

// A finger refused while the reported one is down is handed on when that one is called off
// (cancelled): still down, it begins where it went down; let go a moment ago, it makes a whole
// press and release; let go long ago, or the reported finger lifted as usual, nothing comes.
TEST(Input, AFingerRefusedWhileAnotherIsDownIsHandedOnWhenThatOneIsCalledOff) {
    // One row per way the hand-on can go. Only the ending and the time since the refused press
    // decide it: a finger let go at once still counts, one let go a second ago does not.
    struct Case {
        const char* name;
        bool lifted;         // the refused finger was let go before the call-off
        float wait;          // seconds between refusing it and the call-off
        TouchAction ending;  // how the reported finger goes
        bool handed_on;
    } cases[] = {
        {"held", false, 0.1f, TouchAction::Cancel, true},
        {"a click let go at once", true, 0.0f, TouchAction::Cancel, true},
        {"a click let go long ago", true, 1.0f, TouchAction::Cancel, false},
        {"the reported finger lifted", false, 0.1f, TouchAction::Up, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        in.set_multi_touch_enabled(false);
        in.queue_touch(TouchAction::Down, 5, {100, 100});  // the keys' or a controller's finger
        in.begin_frame(kDt);
        // The mouse plays the refused finger 0. It is pressed at (30, 40) and then moved to (32,
        // 44), so the two positions tell apart where a handed-on touch begins and where it catches
        // up to.
        in.queue_mouse_move({30, 40});
        in.queue_mouse_button(0, true);
        in.queue_mouse_move({32, 44});
        if (c.lifted) in.queue_mouse_button(0, false);
        in.begin_frame(kDt);
        ASSERT_EQ(in.touch_count(), 1);
        EXPECT_EQ(in.touch(0).finger_id, 5);
        // Lets the wait pass in whole frames: none for 0, about 6 for 0.1 and about 60 for 1.0.
        for (float t = 0.0f; t < c.wait; t += kDt) in.begin_frame(kDt);
        in.queue_touch(c.ending, 5, {100, 100});
        // Finger 5 shows its final phase in this frame, and the refused finger can begin only in
        // the one after.
        in.begin_frame(kDt);
        in.begin_frame(kDt);  // the reported finger is gone
        if (!c.handed_on) {
            EXPECT_EQ(in.touch_count(), 0);
            continue;
        }
        ASSERT_EQ(in.touch_count(), 1);
        EXPECT_EQ(in.touch(0).finger_id, 0);
        EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
        EXPECT_EQ(in.touch(0).position, Vec2(30, 40));
        // The held-over events land one frame after Began: the move to (32, 44), together with the
        // lift if there was one. A tap therefore ends here, while a held finger reads Moved and
        // needs a real release.
        in.begin_frame(kDt);
        ASSERT_EQ(in.touch_count(), 1);
        EXPECT_EQ(in.touch(0).position, Vec2(32, 44));
        EXPECT_EQ(in.touch(0).phase, c.lifted ? TouchPhase::Ended : TouchPhase::Moved);
        if (!c.lifted) {
            in.queue_mouse_button(0, false);
            in.begin_frame(kDt);
            EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
        }
        in.begin_frame(kDt);
        EXPECT_EQ(in.touch_count(), 0);  // never left pressed
    }
}

TEST(Input, MultiTouchOnReportsFingersInTheOrderTheyWentDown) {
    Input in;
    // Finger 7 goes down before finger 2, so an order sorted by finger id would fail. An index
    // into the touches is not a finger id.
    in.queue_touch(TouchAction::Down, 7, {1, 1});
    in.begin_frame(kDt);
    in.queue_touch(TouchAction::Down, 2, {2, 2});
    in.begin_frame(kDt);
    ASSERT_EQ(in.touch_count(), 2);
    EXPECT_EQ(in.touch(0).finger_id, 7);
    EXPECT_EQ(in.touch(1).finger_id, 2);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
}

TEST(Input, MouseStandsInForFingerZero) {
    Input in;
    in.queue_mouse_move({30, 40});
    in.queue_mouse_button(0, true);
    in.begin_frame(kDt);
    EXPECT_TRUE(in.mouse_button(0));
    EXPECT_TRUE(in.mouse_button_down(0));
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).finger_id, 0);
    EXPECT_EQ(in.touch(0).position, Vec2(30, 40));

    // The pressed edge lasts one frame while the held state goes on, and the move reaches the
    // touch as well as the mouse.
    in.queue_mouse_move({35, 40});
    in.begin_frame(kDt);
    EXPECT_FALSE(in.mouse_button_down(0));
    EXPECT_TRUE(in.mouse_button(0));
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);

    in.queue_mouse_button(0, false);
    in.begin_frame(kDt);
    EXPECT_TRUE(in.mouse_button_up(0));
    EXPECT_FALSE(in.mouse_button(0));
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);

    in.set_mouse_as_touch(false);
    in.queue_mouse_button(0, true);
    in.begin_frame(kDt);
    in.begin_frame(kDt);
    EXPECT_EQ(in.touch_count(), 0);
    EXPECT_TRUE(in.mouse_button(0));
}

// Pointers are reported from the window's top-left corner: when the window changes height, a
// finger held still and the mouse stay as far from the top as they were, and a mouse move queued
// with the new size is taken as it is.
TEST(Input, AWindowThatChangesHeightKeepsThePointersUnderTheTopEdge) {
    Input in;
    // As a window's feed does: its events, then the screen as it is.
    in.queue_touch(TouchAction::Down, 3, {100, 900});
    in.queue_mouse_move({30, 800});
    in.queue_mouse_button(0, true);
    in.set_screen_size({540, 960});
    in.begin_frame(kDt);
    // Positions have y growing upwards, so keeping the distance from the top means shifting y by
    // the change in height. The finger was 960 - 900 = 60 below the top and lands at 540 - 60 =
    // 480; the mouse was 160 below and lands at 380.
    in.set_screen_size({960, 540});
    in.begin_frame(kDt);
    ASSERT_EQ(in.touch_count(), 2);
    EXPECT_EQ(in.touch(0).position, Vec2(100, 480));
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary) << "a resize is not a move";
    EXPECT_EQ(in.touch(1).position, Vec2(30, 380));
    EXPECT_EQ(in.mouse_position(), Vec2(30, 380));

    // The queued move already belongs to the 600-high window, so shifting it again would put the
    // mouse 60 too high. The still finger gets no event and is shifted from 480 to 540.
    in.queue_mouse_move({40, 300});
    in.set_screen_size({960, 600});
    in.begin_frame(kDt);
    EXPECT_EQ(in.mouse_position(), Vec2(40, 300));
    EXPECT_EQ(in.touch(1).position, Vec2(40, 300));
    EXPECT_EQ(in.touch(0).position, Vec2(100, 540));
}

TEST(Input, QuickRepeatedTapsNearEachOtherCountUp) {
    Input in;
    // One tap takes two frames, and the count is read in the Began frame, so it must be known at
    // the press and not at the lift.
    auto tap = [&](Vec2 p) {
        in.queue_touch(TouchAction::Down, 0, p);
        in.begin_frame(kDt);
        int count = in.touch(0).tap_count;
        in.queue_touch(TouchAction::Up, 0, p);
        in.begin_frame(kDt);
        return count;
    };
    EXPECT_EQ(tap({100, 100}), 1);
    EXPECT_EQ(tap({105, 100}), 2);
    EXPECT_EQ(tap({300, 100}), 1);  // too far away
    // Thirty idle frames are half a second. The next tap repeats the last position, so only the
    // time can reset the count.
    for (int i = 0; i < 30; ++i) in.begin_frame(kDt);
    EXPECT_EQ(tap({300, 100}), 1);  // too late
}

TEST(Input, KeysReportPressHoldAndRelease) {
    Input in;
    // The down and up queries are edges that last one frame; key is the level in between, already
    // false in the frame of the release.
    in.queue_key(Key::Escape, true);
    in.begin_frame(kDt);
    EXPECT_TRUE(in.key_down(Key::Escape));
    EXPECT_TRUE(in.key(Key::Escape));
    in.begin_frame(kDt);
    EXPECT_FALSE(in.key_down(Key::Escape));
    EXPECT_TRUE(in.key(Key::Escape));
    in.queue_key(Key::Escape, false);
    in.begin_frame(kDt);
    EXPECT_TRUE(in.key_up(Key::Escape));
    EXPECT_FALSE(in.key(Key::Escape));
    EXPECT_FALSE(in.key(Key::Space));
}

TEST(Input, AControllerReportsItsStickAndButtonsUntilItIsGone) {
    Input in;
    in.queue_pad_axis(PadAxis::LeftX, 0.5f);  // nothing is connected yet: ignored
    in.begin_frame(kDt);
    EXPECT_FALSE(in.pad_connected());
    EXPECT_EQ(in.pad_stick(), Vec2(0.0f));

    in.queue_pad_connected(true);
    in.queue_pad_axis(PadAxis::LeftX, 3.0f);
    in.queue_pad_axis(PadAxis::LeftY, std::numeric_limits<float>::quiet_NaN());
    in.queue_pad_button(PadButton::South, true);
    in.queue_pad_button(PadButton::Start, true);
    // Unlike a touch, a button pressed and released within a frame is not spread over two: both
    // edges show at once and the held state is false.
    in.queue_pad_button(PadButton::Start, false);  // pressed and let go within the frame
    in.begin_frame(kDt);
    EXPECT_TRUE(in.pad_connected());
    EXPECT_EQ(in.pad_stick(), Vec2(1.0f, 0.0f)) << "clamped; a NaN reads 0";
    EXPECT_TRUE(in.pad_button_down(PadButton::South) && in.pad_button(PadButton::South));
    EXPECT_TRUE(in.pad_button_down(PadButton::Start) && in.pad_button_up(PadButton::Start));
    EXPECT_FALSE(in.pad_button(PadButton::Start));
    in.begin_frame(kDt);
    EXPECT_FALSE(in.pad_button_down(PadButton::South));
    EXPECT_TRUE(in.pad_button(PadButton::South));

    // The reset clears held buttons without needing a begin_frame, and keeps the connection, so no
    // new connect event is required.
    in.reset();  // focus lost: still connected, nothing held
    EXPECT_TRUE(in.pad_connected());
    EXPECT_FALSE(in.pad_button(PadButton::South));
    // The stick move and the press come before the disconnect in the same frame, and the
    // disconnect wipes both, leaving neither a value nor an edge.
    in.queue_pad_axis(PadAxis::LeftY, -0.25f);
    in.queue_pad_button(PadButton::South, true);
    in.queue_pad_connected(false);
    in.begin_frame(kDt);
    EXPECT_FALSE(in.pad_connected());
    EXPECT_EQ(in.pad_stick(), Vec2(0.0f));
    EXPECT_FALSE(in.pad_button(PadButton::South) || in.pad_button_down(PadButton::South) ||
                 in.pad_button_up(PadButton::South))
        << "unplugging is no press and no release";
}

TEST(ScriptedInput, FeedsEventsInTimeOrderAsTheClockPasses) {
    ScriptedInput script;
    // The events are added out of order on purpose; the script must play them by time, not by the
    // order of the calls.
    script.up(0.10f, {9, 9}).down(0.02f, {1, 1}).move(0.05f, {5, 5});
    Input in;
    // Advancing moves the script's clock and queues what has come due; the input shows it only
    // after the begin_frame that follows. At 0.01 nothing is due.
    script.advance(in, 0.01f);
    in.begin_frame(0.01f);
    EXPECT_EQ(in.touch_count(), 0);
    script.advance(in, 0.05f);  // clock 0.06: down and move are due
    in.begin_frame(0.05f);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.begin_frame(0.01f);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);  // carried from the press frame
    EXPECT_EQ(in.touch(0).position, Vec2(5, 5));
    EXPECT_FALSE(script.finished());
    // The frame above did not advance the script, so its clock goes from 0.06 to 0.11, which
    // passes the lift at 0.10 and leaves no events.
    script.advance(in, 0.05f);
    in.begin_frame(0.05f);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).position, Vec2(9, 9));
    EXPECT_TRUE(script.finished());
}

TEST(ScriptedInput, DragEndsWhereItWasAimed) {
    ScriptedInput script;
    // Four steps make six events: one Down, four Moves and one Up. Index 4 is the last Move, which
    // must hit the target exactly, and the Up comes 0.05 after the 0.2 drag, at 0.25.
    script.drag(0.0f, {100, 100}, {200, 50}, 0.2f, 4, 0.05f);
    ASSERT_EQ(script.events().size(), 6u);
    EXPECT_EQ(script.events()[4].position, Vec2(200, 50));
    EXPECT_EQ(script.events()[5].action, TouchAction::Up);
    EXPECT_FLOAT_EQ(script.end_time(), 0.25f);
}

}  // namespace
}  // namespace eng
