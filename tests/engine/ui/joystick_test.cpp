#include "engine/ui/joystick.h"

#include <gtest/gtest.h>

#include "engine/input/input_feed.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/world/world.h"

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A world whose input comes from a script, with an interface bar across the top of the screen.
struct JoystickFixture : ::testing::Test {
    Input input;
    ScriptedInput script;
    FrameInput frame_input{input, &script};
    EventSystem events{input};
    // Declared after the event system: the world's objects (a canvas) leave it as they go.
    World world;
    ScreenRectTarget top_bar{{{0, 900}, {540, 960}}};
    Joystick* stick = nullptr;

    void SetUp() override {
        world.services().set<Input>(&input);
        world.services().set<EventSystem>(&events);
        world.set_input(&frame_input);
        events.add(top_bar);
        stick = &world.scene().create("joystick").add_component<Joystick>();
        stick->radius = 100.0f;
        stick->touch_area = {{0, 0}, {540, 960}};
    }
    // Canvases leave the event system as they go: the scene goes while the system lives.
    void TearDown() override {
        world.scene().destroy_all();
        events.remove(top_bar);
    }
    // Runs frames until the script's clock has passed t.
    void run_to(float t) {
        while (world.time().unscaled_time < t) world.frame(kDt);
    }
};

// The press point becomes the centre, so the reading is zero until the finger moves. A move of 50
// px to the right then reads 0.5.
TEST_F(JoystickFixture, FloatingReadsTheDragFromWhereTheFingerWentDown) {
    script.down(0.01f, {300, 300}).move(0.05f, {350, 300}).move(0.1f, {300, 500});
    run_to(0.02f);
    EXPECT_TRUE(stick->held());
    EXPECT_EQ(stick->background_center(), Vec2(300, 300));
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
    run_to(0.06f);
    EXPECT_NEAR(stick->direction().x, 0.5f, 1e-6f);
    EXPECT_NEAR(stick->direction().y, 0.0f, 1e-6f);
    run_to(0.11f);  // 200 px up: beyond the edge, the reading stops at length 1
    EXPECT_NEAR(stick->direction().y, 1.0f, 1e-6f);
    EXPECT_EQ(stick->handle_position(), Vec2(300, 400));
}

TEST_F(JoystickFixture, LiftOrCancelLetsGoAndReadsZero) {
    for (bool cancel : {false, true}) {
        // The script's times are absolute, so the second round starts from the current clock to
        // keep its events in the future.
        float t = world.time().unscaled_time;
        script.down(t + 0.01f, {100, 100}).move(t + 0.05f, {100, 180});
        if (cancel)
            script.cancel(t + 0.1f, {100, 180});
        else
            script.up(t + 0.1f, {100, 180});
        run_to(t + 0.06f);
        EXPECT_NEAR(stick->direction().y, 0.8f, 1e-5f);
        run_to(t + 0.12f);
        EXPECT_FALSE(stick->held());
        EXPECT_EQ(stick->direction(), Vec2(0, 0));
        EXPECT_FALSE(stick->background_visible());
    }
}

TEST_F(JoystickFixture, PressOverTheInterfaceOrOutsideTheAreaIsNotGrabbed) {
    stick->touch_area = {{0, 0}, {540, 800}};
    script.down(0.01f, {270, 930}).move(0.05f, {370, 930});  // over the top bar
    run_to(0.06f);
    EXPECT_FALSE(stick->held());
    // The height 850 lies between the area's top at 800 and the bar's bottom at 900, so here the
    // touch area alone refuses the press. The drag of 100 px would read full right if the stick
    // had been grabbed.
    script.up(0.07f, {370, 930}).down(0.1f, {270, 850}).move(0.15f, {370, 850});  // outside
    run_to(0.16f);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->direction(), Vec2(0, 0));
}

// On a screen canvas the control keeps its size on the interface: a press anywhere on the
// screen grabs it, and its radius scales with the canvas (here 1.5 pixels per unit).
TEST_F(JoystickFixture, OnACanvasItGrabsTheWholeScreenAndScalesItsRadius) {
    Canvas& canvas = world.scene().create("canvas").add_component<Canvas>();
    canvas.scaling = CanvasScaling::ShorterSide;
    input.set_screen_size({1440, 810});
    canvas.set_screen(input.screen_size());  // as the frames keep it
    stick->canvas = &canvas;
    script.down(0.01f, {1300, 700}).move(0.05f, {1300, 775});
    run_to(0.06f);
    ASSERT_TRUE(stick->held());
    EXPECT_FLOAT_EQ(stick->radius_pixels(), 150.0f);
    EXPECT_NEAR(stick->direction().y, 0.5f, 1e-5f);
}

// A window made shorter while the finger holds the control: the ring and the handle move with
// the finger (the window keeps its top edge) and the reading stays what it was.
TEST_F(JoystickFixture, AResizeWhileHeldKeepsTheRingUnderTheFingerAndTheReading) {
    script.down(0.01f, {300, 800}).move(0.05f, {350, 800});
    run_to(0.06f);
    ASSERT_TRUE(stick->held());
    const Vec2 reading = stick->direction();
    input.set_screen_size({960, 540});
    world.frame(kDt);
    ASSERT_TRUE(stick->held());
    EXPECT_EQ(stick->background_center(), Vec2(300, 380));
    EXPECT_EQ(stick->handle_position(), Vec2(350, 380));
    EXPECT_EQ(stick->direction(), reading);
}

TEST_F(JoystickFixture, FixedReadsFromItsHomeAndDynamicFollowsPastTheEdge) {
    stick->mode = JoystickMode::Fixed;
    stick->fixed_center = {270, 200};
    // In fixed mode the press itself already reads: 50 px above the home centre gives 0.5 without
    // a move.
    script.down(0.01f, {270, 250});
    run_to(0.02f);
    EXPECT_NEAR(stick->direction().y, 0.5f, 1e-6f);
    script.up(0.03f, {270, 250});
    run_to(0.04f);

    stick->mode = JoystickMode::Dynamic;
    script.down(0.05f, {100, 100}).move(0.08f, {400, 100}).move(0.12f, {400, 50});
    run_to(0.09f);
    EXPECT_EQ(stick->background_center(), Vec2(300, 100));  // dragged along, one radius behind
    EXPECT_NEAR(stick->direction().x, 1.0f, 1e-6f);
    run_to(0.13f);
    // The offset from the centre at (300, 100) is (100, -50), about 111.8 long and so past the
    // edge. It is scaled to length 1: 100 / 111.8 = 0.894 and -50 / 111.8 = -0.447.
    EXPECT_NEAR(stick->direction().x, 0.894427f, 1e-5f);
    EXPECT_NEAR(stick->direction().y, -0.447214f, 1e-5f);
}

TEST_F(JoystickFixture, DeadZoneAxesAndSnapping) {
    struct Case {
        int axes;
        bool snap_x, snap_y;
        float dead_zone;
        Vec2 offset;  // pixels from the press point
        Vec2 expected;
    };
    // The dead zone tests the length of the offset and does not rescale what is beyond it: (30,
    // 40) has length 0.5 and passes unchanged. Snapping with both axes goes by the angle, so (5,
    // 50) loses its small x. With the horizontal axis alone the sign decides, so (-10, 40) still
    // gives -1.
    const Case cases[] = {
        {kJoystickBothAxes, false, false, 0.2f, {15, 0}, {0, 0}},         // inside the dead zone
        {kJoystickBothAxes, false, false, 0.2f, {30, 40}, {0.3f, 0.4f}},  // outside it: unscaled
        {kJoystickHorizontal, false, false, 0.0f, {30, 40}, {0.3f, 0}},
        {kJoystickVertical, false, false, 0.0f, {30, 40}, {0, 0.4f}},
        {kJoystickNoAxis, false, false, 0.0f, {30, 40}, {0, 0}},
        {kJoystickBothAxes, true, true, 0.0f, {30, 40}, {1, 1}},   // diagonal sector
        {kJoystickBothAxes, true, true, 0.0f, {5, 50}, {0, 1}},    // near up: x snaps to 0
        {kJoystickBothAxes, true, true, 0.0f, {-50, 5}, {-1, 0}},  // near left: y snaps to 0
        {kJoystickHorizontal, true, false, 0.0f, {-10, 40}, {-1, 0}},
    };
    float t = 0.0f;
    for (const Case& c : cases) {
        stick->axes = c.axes;
        stick->snap_x = c.snap_x;
        stick->snap_y = c.snap_y;
        stick->dead_zone = c.dead_zone;
        // Each case has its own 0.1 s. The check at 0.04 s, even one frame late, comes before the
        // lift at 0.06 s, and the stick is free again before the next case changes its settings.
        script.down(t + 0.01f, {270, 400})
            .move(t + 0.03f, Vec2(270, 400) + c.offset)
            .up(t + 0.06f, {270, 400});
        run_to(t + 0.04f);
        EXPECT_NEAR(stick->direction().x, c.expected.x, 1e-5f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->direction().y, c.expected.y, 1e-5f) << c.offset.x << "," << c.offset.y;
        t += 0.1f;
        run_to(t);
    }
}

TEST_F(JoystickFixture, AnEarlierReaderSeesThisFramesReading) {
    // A component created before the joystick reads it in its own frame hook.
    struct Reader : Component {
        Joystick* stick = nullptr;
        Vec2 seen{0.0f};
        void on_frame() override { seen = stick->direction(); }
    };
    auto& reader = world.scene().create("reader").add_component<Reader>();
    // The fixture's joystick is older than the reader, so it is replaced to put the reader first.
    // The new one keeps its default radius, under which 60 px reads 0.6.
    world.scene().destroy(stick->game_object());
    stick = &world.scene().create("joystick2").add_component<Joystick>();
    reader.stick = stick;
    script.down(0.01f, {200, 200}).move(0.05f, {200, 260});
    run_to(0.06f);
    EXPECT_NEAR(reader.seen.y, 0.6f, 1e-5f);
}

TEST(EventSystem, AFingerIsOverAnElementOnlyWhereOneCatchesIt) {
    Input input;
    EventSystem events(input);
    ScreenRectTarget button({{10, 10}, {50, 30}});
    events.add(button);
    input.queue_touch(TouchAction::Down, 4, {20, 20});
    input.queue_touch(TouchAction::Down, 5, {100, 20});
    // Queued touches become current fingers here, so the queries below depend on this call.
    input.begin_frame(kDt);
    EXPECT_TRUE(events.is_pointer_over_element(4));
    EXPECT_FALSE(events.is_pointer_over_element(5));
    EXPECT_FALSE(events.is_pointer_over_element(6));  // no such finger
    events.remove(button);
    EXPECT_FALSE(events.is_pointer_over_element(4));
}

}  // namespace
}  // namespace eng
