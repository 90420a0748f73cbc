// Keyboard and controller aim through the joystick: held W A S D grow the deflection over a
// second, the arrows and the d-pad turn it and set its power in steps, the stick deflects it
// directly, Space/Enter/South lift the finger, and an unplugged controller cancels its aim.
#include "engine/ui/keyboard_gamepad_aim.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_feed.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick_ring.h"
#include "engine/world/world.h"

namespace eng {
namespace {

// The fixed frame step: run_to advances in these steps, so a scripted time is noticed up to one
// step late.
constexpr float kDt = 1.0f / 60.0f;
// The aim's events reach the joystick one frame after they are made.
constexpr float kTolerance = 2.5f * kDt;

// Runs the whole path from script to joystick: scripted keys and sticks become the frame's input,
// the aim turns them into a finger of its own, and the joystick reads that finger like a touch.
// The tests therefore check both ends, the joystick's direction and the phases of the finger.
struct AimFixture : ::testing::Test {
    Input input;
    ScriptedInput script;
    FrameInput frame_input{input, &script};
    EventSystem events{input};
    World world;  // last: its scene goes first, while the services its components use still exist
    Joystick* stick = nullptr;
    KeyboardGamepadAim* aim = nullptr;
    std::vector<TouchPhase> phases;  // what the aim's finger did, frame by frame

    void SetUp() override {
        // With one touch allowed at a time, the aim's finger and the mouse compete for the same
        // place. The last two tests rest on this.
        input.set_multi_touch_enabled(false);
        world.services().set<Input>(&input);
        world.services().set<EventSystem>(&events);
        world.set_input(&frame_input);
        GameObject& o = world.scene().create("joystick");
        stick = &o.add_component<Joystick>();
        stick->radius = 100.0f;
        stick->touch_area = {{0, 0}, {540, 900}};
        aim = &o.add_component<KeyboardGamepadAim>();
        aim->joystick = stick;
    }
    // Takes an absolute time, not a duration: it stops at the first frame at or past t, and a t
    // already passed runs nothing. The finger's phase is recorded once a frame while the finger is
    // present.
    void run_to(float t) {
        while (world.time().unscaled_time < t) {
            world.frame(kDt);
            for (int i = 0; i < input.touch_count(); ++i)
                if (input.touch(i).finger_id == KeyboardGamepadAim::kFingerId)
                    phases.push_back(input.touch(i).phase);
        }
    }
    // Counts since the start of the test, as the phases are not cleared between steps.
    int count(TouchPhase p) const {
        return static_cast<int>(std::count(phases.begin(), phases.end(), p));
    }
};

TEST_F(AimFixture, HeldKeysPointTheJoystickAndGrowThePowerOverASecond) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        float seconds;
        Vec2 expected;
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {"W, half a second", {Key::W}, 0.5f, {0, 0.5f}},
        {"W and A, past a second: full power up-left", {Key::W, Key::A}, 1.5f, {-d, d}},
        {"down, a quarter second", {Key::S}, 0.25f, {0, -0.25f}},
        {"D, 0.4 s", {Key::D}, 0.4f, {0.4f, 0}},
    };
    for (const Case& c : cases) {
        const float t0 = world.time().unscaled_time + 0.05f;
        for (Key k : c.keys) script.hold(t0, k, c.seconds);
        run_to(t0 + c.seconds + 0.1f);  // the keys are let go: the aim stays
        EXPECT_TRUE(stick->held()) << c.what;
        EXPECT_NEAR(stick->direction().x, c.expected.x, kTolerance) << c.what;
        EXPECT_NEAR(stick->direction().y, c.expected.y, kTolerance) << c.what;
        script.hold(world.time().unscaled_time + 0.02f, Key::Space, 0.05f);
        run_to(world.time().unscaled_time + 0.1f);
        EXPECT_FALSE(stick->held()) << c.what << ": Space launches";
        EXPECT_EQ(aim->source(), KeyboardGamepadAim::Source::None);
    }
    EXPECT_EQ(count(TouchPhase::Began), 4);
    EXPECT_EQ(count(TouchPhase::Ended), 4);
    EXPECT_EQ(count(TouchPhase::Cancelled), 0);
}

TEST_F(AimFixture, OpposedKeysAimNowhereAndAFreshPressStartsFromZero) {
    script.hold(0.05f, Key::A, 0.5f).hold(0.05f, Key::D, 0.5f);
    run_to(0.6f);
    EXPECT_TRUE(phases.empty()) << "A and D together press nothing";

    script.hold(0.7f, Key::W, 0.6f).hold(1.5f, Key::W, 0.2f);  // let go, then pressed again
    run_to(1.35f);
    EXPECT_NEAR(stick->direction().y, 0.6f, kTolerance);
    run_to(1.75f);
    EXPECT_NEAR(stick->direction().y, 0.2f, kTolerance) << "the second press starts over";
    EXPECT_EQ(count(TouchPhase::Began), 1) << "one aim throughout";
    script.hold(1.8f, Key::Enter, 0.05f);
    run_to(1.9f);
    EXPECT_EQ(count(TouchPhase::Ended), 1) << "Enter launches";
}

// Two keys of a diagonal are never let go in the same frame. Let go close together, the aim is
// the diagonal; the key left held for longer takes the aim over.
TEST_F(AimFixture, ADiagonalLetGoKeyByKeyStaysADiagonal) {
    struct Case {
        const char* what;
        float w_seconds, a_seconds;  // both pressed at once, then let go one after the other
        Vec2 expected;
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {"W let go 30 ms before A", 0.5f, 0.53f, {-d * 0.5f, d * 0.5f}},
        {"A let go 80 ms before W", 0.68f, 0.6f, {-d * 0.6f, d * 0.6f}},
        {"A held on 0.3 s: left, the power still growing", 0.5f, 0.8f, {-0.8f, 0.0f}},
    };
    for (const Case& c : cases) {
        const float t0 = world.time().unscaled_time + 0.05f;
        script.hold(t0, Key::W, c.w_seconds).hold(t0, Key::A, c.a_seconds);
        run_to(t0 + std::max(c.w_seconds, c.a_seconds) + 0.2f);
        EXPECT_NEAR(stick->direction().x, c.expected.x, kTolerance) << c.what;
        EXPECT_NEAR(stick->direction().y, c.expected.y, kTolerance) << c.what;
        script.hold(world.time().unscaled_time + 0.02f, Key::Space, 0.05f);
        run_to(world.time().unscaled_time + 0.1f);
        EXPECT_FALSE(stick->held()) << c.what;
    }
}

// On a screen canvas the joystick takes presses on the whole screen, whatever its size: the keys'
// finger goes down at that screen's centre. A wide, low window has no room at the centre of the
// 540 x 960 layout the interface is drawn on.
TEST_F(AimFixture, OnACanvasTheKeysPressAtTheCentreOfTheScreenAsItIsNow) {
    Canvas& canvas = world.scene().create("canvas").add_component<Canvas>();
    canvas.scaling = CanvasScaling::ShorterSide;
    input.set_screen_size({1280, 400});
    canvas.set_screen(input.screen_size());
    stick->canvas = &canvas;
    script.hold(0.05f, Key::W, 0.5f);
    run_to(0.3f);
    ASSERT_TRUE(stick->held());
    EXPECT_EQ(stick->background_center(), Vec2(640, 200));
    EXPECT_GT(stick->direction().y, 0.1f);
}

// An aim the keys left waiting for Space must not shut the mouse out: a click calls it off, and
// the next press is the mouse's own.
// The press that calls the keys' aim off is not lost: it aims (or clicks) itself.
TEST_F(AimFixture, AMousePressCallsOffAKeyAimLeftWaitingAndAimsItself) {
    script.hold(0.05f, Key::A, 0.3f);
    run_to(0.5f);
    ASSERT_TRUE(stick->held());
    input.queue_mouse_move({100, 100});
    input.queue_mouse_button(0, true);
    run_to(0.55f);
    input.queue_mouse_move({100, 160});
    run_to(0.65f);
    EXPECT_EQ(count(TouchPhase::Cancelled), 1);
    EXPECT_EQ(count(TouchPhase::Ended), 0) << "the keys launched nothing";
    ASSERT_TRUE(stick->held()) << "the same press aims";
    EXPECT_GT(stick->direction().y, 0.5f);
    input.queue_mouse_button(0, false);
    run_to(0.7f);
    EXPECT_FALSE(stick->held());
}

// The ring is drawn under a finger, not under the keys' aim (it would sit mid-screen, over the
// park): a key aim, held or left waiting, shows none; the mouse's aim after it does.
TEST_F(AimFixture, TheRingShowsForAFingerButNotForTheKeysAim) {
    auto& ring = world.scene().create("ring").add_component<JoystickRing>();
    ring.joystick = stick;
    ring.keys = aim;
    script.hold(0.05f, Key::W, 0.3f);
    run_to(0.2f);
    ASSERT_TRUE(stick->held());
    EXPECT_FALSE(ring.shown()) << "W held";
    run_to(0.5f);
    ASSERT_TRUE(stick->held());
    EXPECT_FALSE(ring.shown()) << "the key aim waiting for Space";
    input.queue_mouse_move({100, 100});
    input.queue_mouse_button(0, true);
    run_to(0.6f);
    ASSERT_TRUE(stick->held());
    EXPECT_TRUE(ring.shown()) << "the mouse's press";
    input.queue_mouse_button(0, false);
    run_to(0.7f);
    EXPECT_FALSE(ring.shown());
}

TEST_F(AimFixture, TheStickDeflectsTheJoystickAndTheSouthButtonLaunches) {
    script.pad_connected(0.0f, true)
        .pad_stick(0.05f, {0.1f, 0.1f})  // inside the dead zone: nothing
        .pad_stick(0.3f, {0.6f, 0.0f})
        .pad_stick(0.5f, {0.0f, -0.9f})
        .pad_stick(0.7f, {0.0f, 0.05f})  // springing back: the last clear deflection stays
        .pad_stick(0.8f, {0.8f, 0.0f})
        .hold(0.9f, PadButton::South, 0.05f)  // launched while pushed; held there: no new aim
        .pad_stick(1.3f, {0.0f, 0.0f})
        .pad_stick(1.5f, {-1.0f, 0.0f});
    run_to(0.25f);
    EXPECT_TRUE(phases.empty());
    run_to(0.45f);
    // No frame tolerance is needed here: the stick sets the deflection itself instead of growing
    // it with time.
    EXPECT_NEAR(stick->direction().x, 0.6f, 1e-4f);
    run_to(0.65f);
    EXPECT_NEAR(stick->direction().y, -0.9f, 1e-4f);
    run_to(0.78f);
    EXPECT_NEAR(stick->direction().y, -0.9f, 1e-4f);
    // South went down at 0.9 s and the stick is still at 0.8 to the right, yet no second finger
    // has begun: after a launch the stick must return to the centre first.
    run_to(1.25f);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(count(TouchPhase::Ended), 1);
    EXPECT_EQ(count(TouchPhase::Began), 1);
    run_to(1.6f);
    EXPECT_EQ(count(TouchPhase::Began), 2) << "centred, then pushed: a new aim";
    EXPECT_NEAR(stick->direction().x, -1.0f, 1e-4f);
}

TEST_F(AimFixture, AControllerUnpluggedMidAimCancelsItWithoutALaunch) {
    script.pad_connected(0.0f, true)
        .pad_stick(0.05f, {0.0f, 1.0f})
        .pad_connected(0.5f, false)
        .hold(0.7f, PadButton::South, 0.05f)  // pressed on nothing: the pad is gone
        .hold(0.8f, Key::Space, 0.05f);
    // Just before the unplugging at 0.5 s, to show that there was an aim to cancel.
    run_to(0.45f);
    EXPECT_TRUE(stick->held());
    run_to(1.0f);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(count(TouchPhase::Cancelled), 1);
    // South at 0.7 s and Space at 0.8 s both come after the cancel, so neither may turn it into a
    // launch.
    EXPECT_EQ(count(TouchPhase::Ended), 0);
}

TEST_F(AimFixture, DisablingTheAimMidwayCancelsItsFingerSoTouchesWorkAgain) {
    script.hold(0.05f, Key::W, 2.0f).down(0.6f, {100, 100}, 0);
    run_to(0.4f);
    EXPECT_TRUE(stick->held());
    aim->set_enabled(false);
    run_to(0.7f);
    EXPECT_EQ(count(TouchPhase::Cancelled), 1);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).finger_id, 0) << "the mouse is the one touch now";
}

TEST_F(AimFixture, AMouseAlreadyDownKeepsTheKeysFromAimingAsWell) {
    script.down(0.05f, {100, 100}, 0).hold(0.1f, Key::W, 0.5f).hold(0.7f, Key::Space, 0.05f);
    run_to(0.9f);
    EXPECT_TRUE(phases.empty()) << "the keys' finger never reaches the rules";
    EXPECT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).finger_id, 0);
}

// The precise aim: each press a step, Shift a fifth of one, held keys go on, and every press lands
// on the grid so a known sequence of presses gives a known aim. It starts from the last aim.
TEST_F(AimFixture, ArrowsAndTheDPadTurnTheAimAndSetItsPowerInSteps) {
    struct Step {
        const char* what;
        std::vector<Key> keys;  // pressed together, each for one frame
        int presses;
        float heading, power;  // expected afterwards
    };
    const Step steps[] = {
        {"three lefts from straight up at half power", {Key::Left}, 3, 97.5f, 0.5f},
        {"two fine rights", {Key::Shift, Key::Right}, 2, 96.5f, 0.5f},
        {"four ups", {Key::Up}, 4, 96.5f, 0.7f},
        {"one fine down", {Key::Shift, Key::Down}, 1, 96.5f, 0.69f},
        {"past full power stays full", {Key::Up}, 10, 96.5f, 1.0f},
        {"round past straight down", {Key::Right}, 80, -103.5f, 1.0f},
    };
    double t = 0.05;
    for (const Step& s : steps) {
        for (int i = 0; i < s.presses; ++i, t += 4 * kDt)
            for (Key k : s.keys) script.hold(t, k, 1.5f * kDt);
        run_to(static_cast<float>(t) + 0.05f);
        t += 0.06;
        EXPECT_NEAR(aim->heading_degrees(), s.heading, 1e-3f) << s.what;
        EXPECT_NEAR(aim->power(), s.power, 1e-4f) << s.what;
        const float a = s.heading * kDeg2Rad;
        EXPECT_NEAR(stick->direction().x, std::cos(a) * s.power, 1e-3f) << s.what;
        EXPECT_NEAR(stick->direction().y, std::sin(a) * s.power, 1e-3f) << s.what;
    }
    EXPECT_EQ(count(TouchPhase::Began), 1) << "one aim throughout";

    // Held past the repeat delay: 45 degrees a second, a fifth of that with Shift.
    const float before = aim->heading_degrees();
    script.hold(t, Key::Left, 1.3f);
    run_to(static_cast<float>(t) + 1.4f);
    EXPECT_NEAR(aim->heading_degrees(), before + 2.5f + 45.0f * 1.0f, 1.5f);

    // A quick direction, then refined: the arrows start from it.
    script.hold(t + 1.5, Key::Space, 0.05f)
        .hold(t + 1.7, Key::W, 0.5f)
        .hold(t + 2.4, Key::Left, 0.02f);
    run_to(static_cast<float>(t) + 2.6f);
    EXPECT_NEAR(aim->heading_degrees(), 92.5f, 1e-3f);
    EXPECT_NEAR(aim->power(), 0.5f, 2.5f * kDt);

    // The controller's d-pad does the same, the left shoulder making it fine.
    script.hold(t + 2.7, Key::Space, 0.05f)
        .pad_connected(t + 2.8, true)
        .hold(t + 2.9, PadButton::LeftShoulder, 0.2f)
        .hold(t + 2.95, PadButton::DPadRight, 0.02f)
        .hold(t + 3.2, PadButton::DPadDown, 0.02f);
    run_to(static_cast<float>(t) + 3.3f);
    EXPECT_EQ(aim->source(), KeyboardGamepadAim::Source::Pad);
    EXPECT_NEAR(aim->heading_degrees(), 92.0f, 1e-3f);
    EXPECT_NEAR(aim->power(), 0.45f, 1e-3f);
}

// A panel over the game (its dim backdrop catches the pointer where the joystick's centre is)
// takes the keys: nothing aims under it.
TEST_F(AimFixture, NothingAimsUnderAPanel) {
    ScreenRectTarget panel{{{0, 0}, {540, 960}}};
    events.add(panel);
    script.hold(0.05f, Key::W, 0.3f).hold(0.1f, Key::Left, 0.02f).hold(0.5f, Key::Space, 0.05f);
    run_to(0.7f);
    EXPECT_TRUE(phases.empty());
    events.remove(panel);

    // A panel opened over an aim calls it off: the Space that presses the panel's button
    // launches nothing.
    script.hold(0.8f, Key::W, 0.3f).hold(1.3f, Key::Space, 0.05f);
    run_to(1.2f);
    EXPECT_TRUE(stick->held());
    events.add(panel);
    run_to(1.5f);
    events.remove(panel);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(count(TouchPhase::Cancelled), 1);
    EXPECT_EQ(count(TouchPhase::Ended), 0);
}

// A key pressed while something covers the joystick (the level coming up) aims as soon as the
// joystick is free, if it is still held; one let go under the panel is forgotten.
TEST_F(AimFixture, AKeyHeldFromUnderAPanelAimsOnceThePanelGoes) {
    ScreenRectTarget panel{{{0, 0}, {540, 960}}};
    events.add(panel);
    script.hold(0.05f, Key::D, 0.1f).hold(0.3f, Key::W, 0.8f).hold(1.3f, Key::Space, 0.05f);
    run_to(0.25f);
    events.remove(panel);
    run_to(0.28f);
    EXPECT_FALSE(stick->held()) << "D was let go under the panel";
    events.add(panel);
    run_to(0.5f);
    EXPECT_FALSE(stick->held());
    events.remove(panel);
    run_to(0.7f);
    EXPECT_TRUE(stick->held());
    EXPECT_GT(stick->direction().y, 0.1f) << "W aims up";
    run_to(1.5f);
    EXPECT_EQ(count(TouchPhase::Ended), 1) << "Space launches it";
}

}  // namespace
}  // namespace eng
