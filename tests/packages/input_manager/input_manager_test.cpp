/*
 * Queues mouse moves and buttons, runs whole world frames and checks what the swipe and movement
 * detectors make of them. A shared base fixture connects one input object to the world, both as a
 * service and as the source of each frame's input, and this has to happen before a detector
 * starts. Swipes are checked by the order of the events raised, movement by the values written to
 * two float variables. Tests without a pointer cover the swipe record and the flag functions, and
 * the last one counts allocations.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_feed.h"
#include "engine/scene/scene.h"
#include "engine/ui/joystick.h"
#include "engine/world/world.h"
#include "packages/input_manager/movement_detector.h"
#include "packages/input_manager/swipe_data.h"
#include "packages/input_manager/swipe_detector.h"
#include "tests/support/allocation_counter.h"

namespace {
using namespace game::input_manager;
using eng::Vec2;

constexpr float kDt = 1.0f / 60.0f;

// frame_input keeps to the input object it is built from, so input has to be declared before it.
struct PointerWorld : ::testing::Test {
    eng::World world;
    eng::Input input;
    eng::FrameInput frame_input{input};
    void SetUp() override {
        world.services().set<eng::Input>(&input);
        world.set_input(&frame_input);
    }
    // The move is queued before the button, so the press happens at p and not at the last
    // position. Both are handled in the one frame run here.
    void press(Vec2 p) {
        input.queue_mouse_move(p);
        input.queue_mouse_button(0, true);
        world.frame(kDt);
    }
    // Moves and lets go in the same frame, so a press followed by a release is a jump with no drag
    // frames between.
    void release(Vec2 p) {
        input.queue_mouse_move(p);
        input.queue_mouse_button(0, false);
        world.frame(kDt);
    }
};

// Keeps the name of each raised event in one list, so the tests can check the order across
// channels as well as the number.
struct SwipeFixture : PointerWorld {
    eng::Channel<> up{"up"}, down{"down"}, left{"left"}, right{"right"};
    SwipeDataEvent onSwipe{"onSwipe"};
    std::vector<std::string> raised;
    std::vector<SwipeData> records;
    SwipeDetector* detector = nullptr;
    void SetUp() override {
        PointerWorld::SetUp();
        // c is captured by value because the loop variable points to another channel on the next
        // pass.
        for (auto* c : {&up, &down, &left, &right})
            c->add_listener(this, c, [this, c] { raised.push_back(c->name()); });
        onSwipe.add_listener(this, &onSwipe, [this](SwipeData d) {
            raised.push_back("onSwipe");
            records.push_back(d);
        });
        detector = &world.scene().create("detector").add_component<SwipeDetector>();
        detector->swipeUp = &up;
        detector->swipeDown = &down;
        detector->swipeLeft = &left;
        detector->swipeRight = &right;
        detector->onSwipe = &onSwipe;
        // Lets the detector start before the first press.
        world.frame(kDt);
    }
};

TEST_F(SwipeFixture, DragsBecomeDirectionsAfterTheThreshold) {
    // Each case is a press, a release and the events in order: the direction first, then onSwipe.
    // The distance must be over 20, so 100 to 120 gives nothing while 100 to 79.5, a distance of
    // 20.5, counts. The longer axis decides: 30 left against 10 up is a left swipe.
    struct Case {
        Vec2 from, to;
        std::vector<std::string> expect;
        SwipeDirection direction;
    } cases[] = {
        {{100, 100}, {100, 150}, {"up", "onSwipe"}, SwipeDirection::Up},
        {{100, 100}, {100, 120}, {}, SwipeDirection::Up},  // exactly 20: not enough
        {{100, 100}, {100, 79.5f}, {"down", "onSwipe"}, SwipeDirection::Down},
        {{100, 100},
         {130, 130},
         {"right", "onSwipe"},
         SwipeDirection::Right},  // a tie is horizontal
        {{100, 100}, {70, 110}, {"left", "onSwipe"}, SwipeDirection::Left},
    };
    for (const Case& c : cases) {
        raised.clear();
        records.clear();
        press(c.from);
        release(c.to);
        EXPECT_EQ(raised, c.expect) << c.to.x << "," << c.to.y;
        // Below the threshold there is no record to look at, and the direction in the table means
        // nothing.
        if (c.expect.empty()) continue;
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].StartPosition, c.to);  // the release position
        EXPECT_EQ(records[0].EndPosition, c.from);  // the press position
        EXPECT_EQ(records[0].SwipeDirection, c.direction);
        EXPECT_FALSE(records[0].AffectedObject);  // no camera: no object, still a swipe
    }
}

TEST(SwipeData, EqualityHashAndReadableForm) {
    eng::World world;
    eng::GameObject& car = world.scene().create("Car");
    eng::GameObject& van = world.scene().create("Van");
    SwipeData a{{100, 150}, {100, 100}, SwipeDirection::Up, eng::Ref<eng::GameObject>(car)};
    SwipeData b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    b.AffectedObject = van;
    EXPECT_FALSE(a == b);
    // NaN is not equal to itself, so neither are these records. Their hashes still match, which is
    // allowed: equal records must hash alike, but unequal ones may too.
    SwipeData nan1{{NAN, 0}, {0, 0}, SwipeDirection::Up, {}};
    SwipeData nan2 = nan1;
    EXPECT_FALSE(nan1 == nan2);
    EXPECT_EQ(nan1.GetHashCode(), nan2.GetHashCode());
    // Both zeros, and every NaN, hash alike.
    EXPECT_EQ(FloatHash(0.0f), FloatHash(-0.0f));
    EXPECT_EQ(FloatHash(NAN), FloatHash(-NAN));
    EXPECT_NE(FloatHash(1.0f), FloatHash(2.0f));
    // 0 and -0 compare equal though their bits differ, so a hash of the raw bits would give two
    // equal records different hashes.
    SwipeData z1{{0.0f, -0.0f}, {-0.0f, 0.0f}, SwipeDirection::Left, {}};
    SwipeData z2{{-0.0f, 0.0f}, {0.0f, -0.0f}, SwipeDirection::Left, {}};
    EXPECT_TRUE(z1 == z2);
    EXPECT_EQ(z1.GetHashCode(), z2.GetHashCode());

    // The readable form uses a dot whatever the locale.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text that the returned pointer
    // refers to.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // 150.125 is exact in binary, so it is a true tie at two decimals. The expected 150.13 rounds
    // it away from zero, where rounding to even would give 150.12.
    SwipeData r{
        {100.0f, 150.125f}, {-3.5f, 0.004f}, SwipeDirection::Down, eng::Ref<eng::GameObject>(car)};
    EXPECT_EQ(r.ToString(),
              "Direction Down StartPosition (100.00, 150.13) EndPosition (-3.50, 0.00) "
              "AffectedObject Car");
    r.AffectedObject.reset();
    EXPECT_EQ(r.ToString(),
              "Direction Down StartPosition (100.00, 150.13) EndPosition (-3.50, 0.00) "
              "AffectedObject There is no affected object");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());

    // The variable compares with this equality: an equal record raises nothing.
    SwipeDataVariable variable("v");
    SwipeDataEvent changed("changed");
    variable.changed = &changed;
    int heard = 0;
    changed.add_listener(&heard, &heard, [&](SwipeData) { ++heard; });
    variable.set(a);
    // Only the first set differs from the value held; this equal copy is dropped, which leaves one
    // event.
    variable.set(SwipeData(a));
    EXPECT_EQ(heard, 1);
}

TEST(Extension, FlagFunctions) {
    using H = HorizontalAction;
    EXPECT_TRUE(Extension::HasFlag(H::AlwaysLeft | H::JoyStick, H::JoyStick));
    // Every bit asked for has to be set, so one of two is not enough. By the same rule None is
    // contained in None.
    EXPECT_FALSE(Extension::HasFlag(H::AlwaysLeft, H::AlwaysLeft | H::JoyStick));
    EXPECT_TRUE(Extension::HasFlag(H::None, H::None));
    EXPECT_EQ(Extension::UnsetFlag(H::AlwaysLeft | H::JoyStick, H::JoyStick), H::AlwaysLeft);
    // Toggling flips each bit given: AlwaysLeft was on and goes off, JoyStick was off and comes
    // on.
    EXPECT_EQ(Extension::ToogleFlag(H::AlwaysLeft, H::AlwaysLeft | H::JoyStick), H::JoyStick);
    EXPECT_EQ(Extension::SetFlag(VerticalAction::AlwaysForward, VerticalAction::JoyStick),
              VerticalAction::AlwaysForward | VerticalAction::JoyStick);
}

struct MovementFixture : PointerWorld {
    eng::Variable<float> horizontal{"h"}, vertical{"v"};
    eng::Variable<bool> allow{"allow", false};
    eng::Joystick* stick = nullptr;
    MovementDetector* detector = nullptr;
    // Called by each test instead of SetUp because the flags have to be on the detector before its
    // first frame, run at the end here.
    void Make(HorizontalAction h, VerticalAction v) {
        eng::GameObject& stickObject = world.scene().create("Joystick");
        stick = &stickObject.add_component<eng::Joystick>();
        // Starts with no axis, so any axis found later was switched on by the detector.
        stick->axes = eng::kJoystickNoAxis;
        detector = &world.scene().create("movement").add_component<MovementDetector>();
        detector->horizontal = &horizontal;
        detector->vertical = &vertical;
        detector->allowInput = &allow;  // holds false: only presence counts
        detector->horizontalActions = h;
        detector->verticalActions = v;
        detector->joystickType = eng::JoystickMode::Dynamic;
        detector->currentInstantiatedJoyStick = stickObject;
        world.frame(kDt);
    }
};

// The horizontal value goes 1, 1, -1, -1, 1 over idle, press, held, release and idle: handlers are
// swapped one frame late in both directions.
TEST_F(MovementFixture, HeldActionsSwitchFromTheNextFrame) {
    Make(HorizontalAction::AlwaysRight | HorizontalAction::LeftOnTouchDown,
         VerticalAction::ForwardOnTouchDown);
    EXPECT_EQ(horizontal.get(), 1.0f);
    EXPECT_EQ(vertical.get(), 0.0f);
    press({10, 10});  // the press frame still applies the idle handlers
    EXPECT_EQ(horizontal.get(), 1.0f);
    EXPECT_EQ(vertical.get(), 0.0f);
    world.frame(kDt);
    EXPECT_EQ(horizontal.get(), -1.0f);
    EXPECT_EQ(vertical.get(), 1.0f);
    release({10, 10});  // the release frame still applies the held ones
    EXPECT_EQ(horizontal.get(), -1.0f);
    world.frame(kDt);
    EXPECT_EQ(horizontal.get(), 1.0f);
    EXPECT_EQ(vertical.get(), 0.0f);
    EXPECT_EQ(stick->mode, eng::JoystickMode::Dynamic);
}

TEST_F(MovementFixture, FirstFlagWinsAndTheJoystickKeepsDrivingWhileHeld) {
    Make(HorizontalAction::AlwaysLeft | HorizontalAction::AlwaysRight, VerticalAction::JoyStick);
    // Left and right together give -1, not a sum of 0.
    EXPECT_EQ(horizontal.get(), -1.0f);
    EXPECT_EQ(stick->axes, eng::kJoystickVertical);  // the vertical axis was added
    press({10, 10});
    world.frame(kDt);
    // The cast gives null for any other handler type, so this checks that holding has not replaced
    // the joystick handler.
    EXPECT_TRUE(dynamic_cast<InputActionVerticalJoystick*>(detector->CurrentVerticalAction()));
}

TEST_F(MovementFixture, TurningJoystickAxesOffDestroysTheInstanceOnlyWhenNoneIsLeft) {
    Make(HorizontalAction::JoyStick, VerticalAction::JoyStick);
    EXPECT_EQ(stick->axes, eng::kJoystickBothAxes);
    detector->horizontalActions = HorizontalAction::None;
    // Writing the flags alone changes nothing on the stick; this call applies them. The vertical
    // action still needs the stick, so only one axis goes.
    detector->OnHorizontalActionsChanged();
    EXPECT_EQ(stick->axes, eng::kJoystickVertical);
    EXPECT_TRUE(detector->currentInstantiatedJoyStick);
    detector->verticalActions = VerticalAction::None;
    detector->OnVerticalActionsChanged();
    // No frame has run since the call, so the Ref has to be empty as soon as the last axis is
    // gone.
    EXPECT_FALSE(detector->currentInstantiatedJoyStick);
}

TEST_F(MovementFixture, SteadyFramesAllocateNothing) {
    Make(HorizontalAction::AlwaysRight | HorizontalAction::LeftOnTouchDown,
         VerticalAction::JoyStick);
    // Start-up work may allocate, so these frames run before the counting begins.
    for (int i = 0; i < 5; ++i) world.frame(kDt);
    plowtest::allocations = 0;
    plowtest::counting = true;
    for (int i = 0; i < 60; ++i) world.frame(kDt);
    // Counting ends before the check, so that nothing the test framework allocates is included.
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
}

}  // namespace
