// Focus without a pointer: the panel shown last holds the focus, arrows and the d-pad move it to
// the nearest button that way, Tab goes round, Enter/Space/south press and click on release, and
// the ring follows; covered or hidden buttons are passed over.
#include "engine/ui/focus_navigator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_feed.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/world/world.h"

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A scripted player drives a real world frame by frame: script feeds input, the navigator moves
// the focus among four buttons in one group, and each click appends the button's name to clicks.
struct FocusFixture : ::testing::Test {
    Input input;
    ScriptedInput script;
    FrameInput frame_input{input, &script};
    EventSystem events{input};
    World world;
    Canvas* canvas = nullptr;
    FocusNavigator* nav = nullptr;
    FocusGroup* group = nullptr;
    Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    UiRect* ring = nullptr;
    std::string clicks;

    // The services and the input are registered before any component is made, so the canvas, the
    // input module and the navigator can find them from the start.
    void SetUp() override {
        world.services().set<Input>(&input);
        world.services().set<EventSystem>(&events);
        world.set_input(&frame_input);
        GameObject& root = world.scene().create("Canvas");
        canvas = &root.add_component<Canvas>();
        root.add_component<PointerInputModule>();
        GameObject& panel = node("Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        group = &panel.add_component<FocusGroup>();
        //   A   B   C
        //       D
        a = &button("A", {120, 500}, &panel.transform());
        // Centres 150 apart and 100 wide leave gaps of 50 between the buttons of the row, and D
        // sits straight below B. The order of creation, A B C D, is also the order Tab follows.
        b = &button("B", {270, 500}, &panel.transform());
        c = &button("C", {420, 500}, &panel.transform());
        d = &button("D", {270, 300}, &panel.transform());
        // Not the first in the tree, so a focus that starts on B proves that this field was used.
        group->first = b;
        // A child of the canvas and not of the panel: hiding the group does not hide the ring by
        // itself, the navigator has to do it.
        GameObject& r = node("Ring", {0, 0}, {0, 0}, {0, 0}, {10, 10});
        r.add_component<Image>();
        ring = r.get_component<UiRect>();
        nav = &root.add_component<FocusNavigator>();
        nav->groups.emplace_back(group);
        nav->ring = ring;
    }
    // Empties the scene while every member still exists. Members declared after world, such as
    // clicks, are destroyed before it, and the button listeners refer to them through this.
    void TearDown() override { world.scene().destroy_all(); }
    // With equal anchors the box is size around pos; with anchors from 0 to 1 it fills the parent.
    // No parent means directly under the canvas.
    GameObject& node(const char* name, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size,
                     Transform* parent = nullptr) {
        GameObject& o = world.scene().create(name, parent ? parent : &canvas->transform());
        auto& r = o.add_component<UiRect>();
        r.set_anchors(amin, amax);
        r.anchored_position = pos;
        r.size_delta = size;
        return o;
    }
    // The listener keeps the name pointer, not a copy of the text, so name must outlive the
    // button, as a string literal does.
    Button& button(const char* name, Vec2 center, Transform* parent) {
        GameObject& o = node(name, {0, 0}, {0, 0}, center, {100, 80}, parent);
        o.add_component<Image>().set_raycast_target(true);
        Button& btn = o.add_component<Button>();
        btn.onClick.add(this, name, [this, name] { clicks += name; });
        return btn;
    }
    // Stops at the first frame at or past t. It counts unscaled time, the clock that the script's
    // times are compared with here.
    void run_to(double t) {
        while (world.time().unscaled_time < t) world.frame(kDt);
    }
    // A dash stands for no focus, so a failed comparison prints something readable instead of
    // following a null pointer.
    std::string focused() const {
        return nav->focused() ? nav->focused()->game_object().name() : "-";
    }
};

TEST_F(FocusFixture, KeysAndTheControllerMoveTheFocusToTheNearestButtonThatWay) {
    run_to(0.05);
    EXPECT_EQ(focused(), "B") << "the group's first button has the focus when it shows";
    struct Step {
        const char* what;
        std::function<void(ScriptedInput&, double)> act;
        const char* expected;
    };
    // Held for 0.03 s, longer than one frame of about 0.017 s, so the press can't fall between two
    // frames.
    auto key = [](Key k) { return [k](ScriptedInput& s, double t) { s.hold(t, k, 0.03f); }; };
    auto pad = [](PadButton p) { return [p](ScriptedInput& s, double t) { s.hold(t, p, 0.03f); }; };
    // Each step starts from the focus the one before left, so the order matters. With Tab from B
    // the focus goes C, D and round to A.
    const Step steps[] = {
        {"right", key(Key::Right), "C"},
        {"right again: nothing further", key(Key::D), "C"},
        {"down, to the one below", key(Key::Down), "D"},
        {"up from D", key(Key::W), "B"},
        {"Tab: the next in the tree", key(Key::Tab), "C"},
        {"Tab round the end", key(Key::Tab), "D"},
        {"Tab", key(Key::Tab), "A"},
        {"the d-pad", pad(PadButton::DPadRight), "B"},
        {"the stick, pushed",
         [](ScriptedInput& s, double t) {
             s.pad_stick(t, {0.9f, 0.1f});
         },
         "C"},
        {"held there: once only",
         [](ScriptedInput& s, double t) {
             // The stick has not come back to the centre since the last push, so this must not
             // count as a new one.
             s.pad_stick(t, {0.95f, 0.0f});
         },
         "C"},
        {"back, then pushed down",
         [](ScriptedInput& s, double t) {
             // Centred first, then pushed 0.05 s later, which is about three frames: enough for
             // the return to be seen. Down from C reaches D although D lies to the left as well.
             s.pad_stick(t, {0.0f, 0.0f}).pad_stick(t + 0.05, {0.0f, -0.8f});
         },
         "D"},
    };
    // Connected before the first step so that the pad steps further down have a pad to read.
    script.pad_connected(0.06, true);
    double t = 0.1;
    for (const Step& s : steps) {
        s.act(script, t);
        // Keys are up again 0.03 s after t, and the last step's second push comes at t + 0.05, so
        // 0.1 s covers each gesture. The next starts 0.05 s later.
        run_to(t + 0.1);
        t += 0.15;
        EXPECT_EQ(focused(), s.expected) << s.what;
    }
    // Shift+Tab goes back.
    script.hold(t, Key::Shift, 0.1f).hold(t + 0.02, Key::Tab, 0.03f);
    // Shift is down from 0.02 s before Tab until after its release, and the focus goes back from D
    // to C.
    run_to(t + 0.15);
    EXPECT_EQ(focused(), "C");
    EXPECT_EQ(clicks, "") << "moving presses nothing";
}

TEST_F(FocusFixture, EnterPressesWhileHeldAndClicksOnReleaseAndTheRingFollows) {
    // Down at 0.1 and up at 0.2, with a check in between to tell the press from the click.
    script.key(0.1, Key::Enter, true);
    run_to(0.15);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(clicks, "");
    script.key(0.2, Key::Enter, false);
    run_to(0.25);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, "B");
    // The ring surrounds B with its margin.
    ASSERT_TRUE(ring->game_object().active_self());
    // Both boxes are in canvas units, so the margin can be compared directly: outwards on the left
    // and at the top.
    const UiBox r = ring->box(), bb = b->game_object().get_component<UiRect>()->box();
    EXPECT_NEAR(r.min.x, bb.min.x - nav->ring_margin, 1e-3f);
    EXPECT_NEAR(r.max.y, bb.max.y + nav->ring_margin, 1e-3f);

    // The pad button is released at 0.4 and Space at 0.55; each release adds one more B to the
    // first.
    script.pad_connected(0.3, true).hold(0.35, PadButton::South, 0.05f);
    script.hold(0.5, Key::Space, 0.05f);
    run_to(0.6);
    EXPECT_EQ(clicks, "BBB") << "the south button and Space press too";
}

TEST_F(FocusFixture, CoveredDisabledAndHiddenButtonsArePassedOver) {
    run_to(0.05);
    // Something over B (a fade, a panel on top) and C not interactable: the focus skips both.
    GameObject& cover = node("Cover", {0, 0}, {0, 0}, {270, 500}, {140, 100});
    // The cover spans x 200 to 340, all of B (220 to 320) and nothing of A (70 to 170) or C (370
    // to 470). It must be a raycast target to count as being in the way.
    cover.add_component<Image>().set_raycast_target(true);
    c->interactable = false;
    run_to(0.1);
    EXPECT_EQ(focused(), "A") << "B is covered: the first reachable button takes the focus";
    // From A, Tab passes the covered B and the disabled C and lands on D.
    script.hold(0.15, Key::Tab, 0.03f);
    run_to(0.25);
    EXPECT_EQ(focused(), "D");
    cover.set_active(false);

    // A pointer press on a button of the group moves the focus there.
    script.down(0.3, {120, 500}).up(0.35, {120, 500});
    run_to(0.4);
    EXPECT_EQ(focused(), "A");
    EXPECT_EQ(clicks, "A");

    // The group hidden: no focus, no ring, and keys press nothing.
    group->game_object().set_active(false);
    // With the group hidden, Enter must not fall through to A, which had the focus last.
    script.hold(0.45, Key::Enter, 0.03f);
    run_to(0.55);
    EXPECT_EQ(nav->focused(), nullptr);
    EXPECT_FALSE(ring->game_object().active_self());
    EXPECT_EQ(clicks, "A");
}

}  // namespace
}  // namespace eng
