// The interface engine: rectangles and canvases, hit test and clicks, image and text quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "engine/core/shared_assets.h"
#include "engine/input/input_feed.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/sprite_factory.h"
#include "engine/ui/sprite_paint.h"
#include "engine/ui/stroke_font.h"
#include "engine/world/world.h"
#include "tests/support/allocation_counter.h"

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A scripted pointer drives a real world with one canvas. Tests add nodes under it, then either
// read boxes and meshes directly or run frames so that input reaches the buttons through the event
// system.
struct UiFixture : ::testing::Test {
    Input input;
    ScriptedInput script;
    FrameInput frame_input{input, &script};
    EventSystem events{input};
    World world;  // last: its canvases leave the event system as the scene goes
    Canvas* canvas = nullptr;

    void SetUp() override {
        world.services().set<Input>(&input);
        world.services().set<EventSystem>(&events);
        world.set_input(&frame_input);
        GameObject& root = world.scene().create("Canvas");
        canvas = &root.add_component<Canvas>();
        root.add_component<PointerInputModule>();
    }
    // The canvas leaves the event system as it goes: the scene must go while the system lives.
    void TearDown() override { world.scene().destroy_all(); }
    // Equal anchors give a box of the given size centred on pos; anchors that differ stretch it
    // with the parent, and size is then added to that stretch. A null parent means the canvas
    // itself.
    GameObject& node(const char* name, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size,
                     Transform* parent = nullptr) {
        GameObject& o = world.scene().create(name, parent ? parent : &canvas->transform());
        auto& r = o.add_component<UiRect>();
        r.set_anchors(amin, amax);
        r.anchored_position = pos;
        r.size_delta = size;
        return o;
    }
    // The Image goes on before the Button. Tests use the button's image pointer without setting
    // it, so the button has to pick up the one already there.
    Button& button(const char* name, Vec2 center, Vec2 size, Transform* parent = nullptr) {
        GameObject& o = node(name, {0, 0}, {0, 0}, center, size, parent);
        o.add_component<Image>();
        return o.add_component<Button>();
    }
    // Runs whole frames until unscaled time reaches t, so it can pass t by up to one frame; the
    // scripts leave room for that.
    void run_to(float t) {
        while (world.time().unscaled_time < t) world.frame(kDt);
    }
};

// The anchors pick a region of the parent, size_delta is added to its extent, and the pivot says
// which point of the box lands on the anchor point plus the position. In the second case the
// anchor point (0, 960) plus (10, -10) gives the top left corner (10, 950), and 80 x 40 hangs down
// from there to y 910.
TEST(UiRectPlacement, AnchorsPivotPositionAndSize) {
    const UiBox parent{{0, 0}, {540, 960}};
    struct Case {
        Vec2 amin, amax, pivot, pos, size;
        UiBox expect;
    } cases[] = {
        // Centred, fixed size.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{220, 455}, {320, 505}}},
        // Top-left corner, pivot at its own top-left, pushed in by 10.
        {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {80, 40}, {{10, 910}, {90, 950}}},
        // Stretched across the top with a height of 112.
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 112}, {{0, 848}, {540, 960}}},
        // Stretched over everything, inset 20 on each side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {{20, 20}, {520, 940}}},
    };
    for (const Case& c : cases) {
        // A rectangle with no object and no canvas will do: place_rect works from its two
        // arguments alone.
        UiRect r;
        r.set_anchors(c.amin, c.amax);
        r.pivot = c.pivot;
        r.anchored_position = c.pos;
        r.size_delta = c.size;
        const UiBox b = place_rect(r, parent);
        EXPECT_EQ(b.min, c.expect.min);
        EXPECT_EQ(b.max, c.expect.max);
    }
}

TEST_F(UiFixture, ScaleFactorAndSafeArea) {
    using enum CanvasScaling;
    // The reference is 540 x 960. At 1080 x 960 the width asks for 2 and the height for 1; a match
    // of 0.5 gives their geometric mean, the square root of 2, and not 1.5. ShorterSide divides
    // the smaller side by 540 whatever the match: 1080 / 540 = 2 with a match of 0.
    struct Case {
        Vec2 screen;
        CanvasScaling scaling;
        float match, scale;
    } cases[] = {
        {{540, 960}, MatchWidthOrHeight, 0.5f, 1.0f},    // the reference
        {{1080, 1920}, MatchWidthOrHeight, 0.5f, 2.0f},  // the same shape, twice the pixels
        {{1080, 960}, MatchWidthOrHeight, 0.0f, 2.0f},   // width decides
        {{1080, 960}, MatchWidthOrHeight, 1.0f, 1.0f},   // height decides
        {{1080, 960}, MatchWidthOrHeight, 0.5f, 1.41421356f},
        // By the shorter side: a phone, the phone turned, a tablet, a wide desktop window.
        {{540, 960}, ShorterSide, 0.5f, 1.0f},
        {{390, 844}, ShorterSide, 0.5f, 390.0f / 540.0f},
        {{844, 390}, ShorterSide, 0.5f, 390.0f / 540.0f},
        {{820, 1180}, ShorterSide, 0.5f, 820.0f / 540.0f},
        {{1920, 1080}, ShorterSide, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        canvas->scaling = c.scaling;
        canvas->match = c.match;
        canvas->set_screen(c.screen);
        EXPECT_NEAR(canvas->scale_factor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // Size and scale factor must agree: canvas units times the scale give back the screen in
        // pixels, on both axes.
        EXPECT_NEAR(canvas->size().x * canvas->scale_factor(), c.screen.x, 1e-3f);
        EXPECT_NEAR(canvas->size().y * canvas->scale_factor(), c.screen.y, 1e-3f);
    }
    // A notch of 80 pixels at the top of a 1080 x 1920 screen: 40 canvas units.
    canvas->scaling = MatchWidthOrHeight;
    canvas->match = 0.5f;
    // y grows upwards, so a notch at the top lowers the upper edge of the safe area: 1840 / 2 =
    // 920 canvas units.
    canvas->set_screen({1080, 1920}, {{0, 0}, {1080, 1840}});
    GameObject& safe = node("Safe", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    safe.get_component<UiRect>()->fit_safe_area = true;
    // Centred 25 below the safe area's top and 50 high, so its upper edge touches that top.
    GameObject& bar = node("Bar", {0, 1}, {1, 1}, {0, -25}, {0, 50}, &safe.transform());
    EXPECT_EQ(bar.get_component<UiRect>()->box().max.y, 920.0f);
    // Each frame the canvas takes the screen and its insets from the input: a phone turned
    // with its notch on the left.
    canvas->scaling = ShorterSide;
    // These values reach the canvas only with the frame below, and then replace the screen set by
    // hand above.
    input.set_screen_size({844, 390});
    input.set_safe_insets({.left = 47.0f, .right = 0.0f, .top = 0.0f, .bottom = 21.0f});
    world.frame(kDt);
    // The screen is now 390 high, so the scale is about 0.722: the left inset of 47 pixels becomes
    // about 65 canvas units, and the height is back at 540.
    const float k = 390.0f / 540.0f;
    const UiBox b = bar.get_component<UiRect>()->box();
    EXPECT_NEAR(b.min.x, 47.0f / k, 1e-3f);
    EXPECT_NEAR(b.max.x, 844.0f / k, 1e-3f);
    EXPECT_NEAR(b.max.y, 540.0f, 1e-3f);  // no inset at the top
    EXPECT_NEAR(canvas->safe_area().min.y, 21.0f / k, 1e-3f);
}

// Three cells of 40 and two gaps of 10 make 140, so the row runs from 270 - 70 to 270 + 70. With
// the middle one hidden, two cells and one gap make 90, starting at 225; the last cell then begins
// at 225 + 50 = 275.
TEST_F(UiFixture, HorizontalRowCentresActiveChildren) {
    GameObject& row = node("Row", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    row.add_component<HorizontalLayout>().spacing = 10.0f;
    GameObject* cells[3];
    // The position (0, 0) given here does not matter: the layout places the cells.
    for (auto*& c : cells) c = &node("Cell", {0, 0}, {0, 0}, {0, 0}, {40, 60}, &row.transform());
    EXPECT_EQ(cells[0]->get_component<UiRect>()->box().min, Vec2(270 - 70, 450));
    EXPECT_EQ(cells[2]->get_component<UiRect>()->box().max, Vec2(270 + 70, 510));
    cells[1]->set_active(false);  // takes no room
    EXPECT_EQ(cells[2]->get_component<UiRect>()->box().min.x, 270 + 5.0f);
}

// Above is made after Below and so lies on top of it. It covers x 220 to 320 of the lower button's
// 170 to 370.
TEST_F(UiFixture, APressAndAReleaseOverTheTopmostButtonClickIt) {
    Button& below = button("Below", {270, 480}, {200, 200});
    Button& above = button("Above", {270, 480}, {100, 100});
    int clicks_below = 0, clicks_above = 0, downs = 0, ups = 0;
    below.onClick.add(this, "b", [&] { ++clicks_below; });
    above.onClick.add(this, "a", [&] { ++clicks_above; });
    above.onDown.add(this, "d", [&] { ++downs; });
    above.onUp.add(this, "u", [&] { ++ups; });
    Channel<> any;
    int any_clicks = 0;
    any.add_listener(this, "any", [&] { ++any_clicks; });
    // One channel hears clicks on whichever button. Its total of 2 at the end is one click on
    // each.
    events.button_clicked = &any;

    // The four numbers are running totals since the start of the test, not counts for the step, so
    // the steps can't be reordered.
    struct Step {
        const char* what;
        std::function<void(float)> touch;
        int above, below, downs, ups;
    } steps[] = {
        {"tap on the top button",
         [&](float t) {
             script.tap(t, {270, 480});
         },
         1, 0, 1, 1},
        {"tap on the lower one only",
         [&](float t) {
             // x 170 is exactly the left edge of the lower button (270 - 100), so this also shows
             // that the edge counts as inside.
             script.tap(t, {170, 390});
         },
         1, 1, 1, 1},
        {"press on top, release off it",
         [&](float t) {
             // The release still goes to the button that was pressed, so the ups go to 2, but
             // without the pointer over it there is no click.
             script.down(t, {270, 480}).move(t + 0.05f, {10, 10}).up(t + 0.1f, {10, 10});
         },
         1, 1, 2, 2},
        {"a cancelled touch",
         [&](float t) {
             // A cancel lets go of the button as a release does, yet never clicks, even right over
             // it.
             script.down(t, {270, 480}).cancel(t + 0.05f, {270, 480});
         },
         1, 1, 3, 3},
        {"a tap beside both",
         [&](float t) {
             script.tap(t, {500, 900});
         },
         1, 1, 3, 3},
    };
    float t = 0.1f;
    for (const Step& s : steps) {
        s.touch(t);
        // The longest gesture takes 0.1 s, so 0.3 s lets it end, and the next begins 0.1 s after
        // that.
        run_to(t + 0.3f);
        t += 0.4f;
        EXPECT_EQ(clicks_above, s.above) << s.what;
        EXPECT_EQ(clicks_below, s.below) << s.what;
        EXPECT_EQ(downs, s.downs) << s.what;
        EXPECT_EQ(ups, s.ups) << s.what;
    }
    EXPECT_EQ(any_clicks, 2);

    // Not interactable: presses and releases still reach the listeners, clicks do not.
    above.interactable = false;
    script.tap(t, {270, 480});
    run_to(t + 0.3f);
    EXPECT_EQ(clicks_above, 1);
    EXPECT_EQ(downs, 4);
    EXPECT_EQ(ups, 4);
    EXPECT_EQ(clicks_below, 1) << "a disabled button still covers the one under it";

    // A button hidden while held is neither released nor clicked.
    above.interactable = true;
    script.down(t + 0.4f, {270, 480});
    // Stops between the scripted press at t + 0.4 and the release at t + 0.6, so the button is
    // hidden while it is held.
    run_to(t + 0.5f);
    EXPECT_TRUE(above.pressed());
    above.game_object().set_active(false);
    script.up(t + 0.6f, {270, 480});
    run_to(t + 0.8f);
    EXPECT_EQ(clicks_above, 1);
    // The event system must have let go of the hidden button, or it would keep pointing at
    // something that can no longer be released.
    EXPECT_EQ(events.pressed(), nullptr);
}

TEST_F(UiFixture, PressedLookSwapsTheSpriteOrDarkensTheTint) {
    Button& b = button("B", {100, 100}, {80, 80});
    Image& image = *b.image;
    image.sprite = sprites::Circle(16);
    // Press and Release are called directly, so the look is tested with no pointer, hit test or
    // frame involved.
    b.Press();
    EXPECT_EQ(b.tint(), b.pressed_tint) << "no pressed sprite: a darker tint";
    b.Release();
    b.sprite_swap = true;
    b.pressed_sprite = sprites::Ring(16, 2);
    b.Press();
    EXPECT_EQ(image.shown_sprite(), b.pressed_sprite);
    // A swapped sprite is shown at its own colours: the two looks replace each other and do not
    // add up.
    EXPECT_EQ(b.tint(), Color::white());
    b.Release();
    EXPECT_EQ(image.shown_sprite(), image.sprite);
}

TEST_F(UiFixture, ImagesMakeQuadsForTheirType) {
    // The box runs from x 50 to 150. A fill of 0.5 ends at 100, a fill of 3 is clamped and ends at
    // 150, and a fill of 0 makes no quad at all. Sliced cuts the box into 3 x 3 quads.
    GameObject& o = node("Image", {0, 0}, {0, 0}, {100, 100}, {100, 40});
    Image& image = o.add_component<Image>();
    image.sprite = sprites::RoundedPanel(32, 32, 10);
    struct Case {
        ImageType type;
        float fill;
        std::size_t quads;
        float right;
    } cases[] = {
        {ImageType::Simple, 1.0f, 1, 150}, {ImageType::Filled, 0.5f, 1, 100},
        {ImageType::Filled, 0.0f, 0, 0},   {ImageType::Filled, 3.0f, 1, 150},
        {ImageType::Sliced, 1.0f, 9, 150},
    };
    for (const Case& c : cases) {
        image.type = c.type;
        image.fill_amount = c.fill;
        const UiMesh& m = canvas->Build();
        ASSERT_EQ(m.quad_count(), c.quads);
        // With no vertices there is no right edge to compare.
        if (c.quads == 0) continue;
        float right = 0;
        for (const UiVertex& v : m.vertices()) right = std::max(right, v.position.x);
        EXPECT_FLOAT_EQ(right, c.right);
    }
    // The sliced corners keep their 12 units on a box wider than the sprite; on a box narrower
    // than both borders they shrink together.
    image.type = ImageType::Sliced;
    const UiMesh& m = canvas->Build();
    // The first two vertices span the width of the first quad, which is a corner, so their
    // distance is the corner's width.
    EXPECT_FLOAT_EQ(m.vertices()[1].position.x - m.vertices()[0].position.x, 12.0f);
    // The box is now 94 to 106. Two borders of 12 have to share 12 units, 6 each, and nothing may
    // reach past 106.
    o.get_component<UiRect>()->size_delta = {12, 40};
    canvas->Build();
    // mesh() reads what the last Build left, without building again.
    for (const UiVertex& v : canvas->mesh().vertices()) EXPECT_LE(v.position.x, 106.0f + 1e-4f);
    // Hidden objects and disabled graphics draw nothing.
    image.set_enabled(false);
    EXPECT_TRUE(canvas->Build().empty());
}

// The quads are made again only when something they are made from changed, and then they are
// what a fresh canvas makes.
TEST_F(UiFixture, QuadsAreRemadeOnlyWhenWhatTheyShowChanged) {
    GameObject& panel = node("Panel", {0, 0}, {0, 0}, {200, 300}, {120, 60});
    Image& image = panel.add_component<Image>();
    GameObject& caption = node("Caption", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &panel.transform());
    Text& text = caption.add_component<Text>();
    text.text = "Go";
    GameObject& spare = node("Spare", {0, 0}, {0, 0}, {50, 50}, {10, 10});
    canvas->Build();
    // The rows build on each other: the child is hidden before it is shown, and the spare object
    // gets its image before it is destroyed, or its going would change nothing on screen. The fill
    // changes while the type is still Simple, so a changed field is enough for a rebuild even
    // where the picture would be the same.
    const struct Case {
        const char* what;
        std::function<void()> change;  // null: nothing changed
    } cases[] = {
        {"nothing", nullptr},
        {"text", [&] { text.text = "Stop"; }},
        {"colour", [&] { image.color = Color(1, 0, 0, 1); }},
        {"fill", [&] { image.fill_amount = 0.5f; }},
        {"fill type", [&] { image.type = ImageType::Filled; }},
        {"rectangle", [&] { panel.get_component<UiRect>()->anchored_position.x += 4; }},
        {"child hidden", [&] { caption.set_active(false); }},
        {"child shown", [&] { caption.set_active(true); }},
        {"graphic off", [&] { image.set_enabled(false); }},
        {"graphic on", [&] { image.set_enabled(true); }},
        {"graphic added", [&] { spare.add_component<Image>(); }},
        {"object gone", [&] { world.scene().destroy(spare); }},
        {"screen",
         [&] {
             canvas->set_screen({1080, 1920});
         }},
    };
    for (const Case& c : cases) {
        // Counting from here makes each row independent of how many builds came before. A change
        // gives one build at the first call, and the second call must find nothing left to do.
        const std::uint64_t before = canvas->quad_builds();
        if (c.change) c.change();
        const UiMesh& m = canvas->Build();
        EXPECT_EQ(canvas->quad_builds() - before, c.change ? 1u : 0u) << c.what;
        EXPECT_EQ(canvas->Build().quad_count(), m.quad_count()) << c.what;
        EXPECT_EQ(canvas->quad_builds() - before, c.change ? 1u : 0u) << c.what << ", again";
    }
    // Drawn as a canvas that never saw the earlier frames would draw it.
    GameObject& other = world.scene().create("Other");
    Canvas& fresh = other.add_component<Canvas>();
    // The same screen as the first canvas has by now, so the panel gets the same place under both
    // and the vertices can be compared one by one.
    fresh.set_screen({1080, 1920});
    panel.transform().set_parent(&other.transform(), false);
    // The panel took its caption along and the spare object is gone, so the old canvas must come
    // out empty and not show its former quads.
    const std::vector<UiVertex> reused = canvas->Build().vertices();
    EXPECT_TRUE(reused.empty());
    // A reference to the fresh canvas's mesh. That canvas is not built again after the panel
    // leaves it, so the vertices are still there for the comparison below.
    const UiMesh& made = fresh.Build();
    ASSERT_GT(made.quad_count(), 1u);
    panel.transform().set_parent(&canvas->transform(), false);
    const UiMesh& back = canvas->Build();
    ASSERT_EQ(back.vertices().size(), made.vertices().size());
    for (std::size_t i = 0; i < made.vertices().size(); ++i)
        EXPECT_EQ(back.vertices()[i].position, made.vertices()[i].position) << i;
}

// A rectangle's place follows every change of the tree around it, however often it was read.
TEST_F(UiFixture, ARectangleFollowsItsTreeAsItChanges) {
    GameObject& left = node("Left", {0, 0}, {0, 0}, {100, 100}, {200, 200});
    GameObject& right = node("Right", {0, 0}, {0, 0}, {400, 100}, {100, 100});
    // Stretched over its parent and inset by 10 on each side: 10 to 190 under Left, which spans 0
    // to 200. A wrong parent therefore shows in the numbers.
    GameObject& item = node("Item", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, &left.transform());
    const UiRect& rect = *item.get_component<UiRect>();
    const UiRect& rightRect = *right.get_component<UiRect>();
    const struct Case {
        const char* what;
        std::function<void()> change;
        std::function<UiBox()> want;  // placed by hand from the parent's rectangle
    } cases[] = {
        {"as built", [] {}, [&] { return place_rect(rect, left.get_component<UiRect>()->box()); }},
        {"moved to another parent", [&] { item.transform().set_parent(&right.transform(), false); },
         [&] { return place_rect(rect, rightRect.box()); }},
        {"the parent lays out a row",
         [&] {
             right.add_component<HorizontalLayout>().padding = {5, 5, 5, 5};
         },
         [&] { return right.get_component<HorizontalLayout>()->child_box(rect, rightRect.box()); }},
        {"the parent's rectangle gone",
         [&] {
             right.get_component<HorizontalLayout>()->padding = {0, 0, 0, 0};
             // Destroys the component only, not the object. From here on rightRect must not be
             // read, and the expected box below does without it.
             world.scene().destroy(*right.get_component<UiRect>());
         },
         [&] { return place_rect(rect, UiBox{}); }},  // a parent with neither: no room
    };
    for (const Case& c : cases) {
        (void)rect.box();
        // The box was read just before, so a remembered place that the change failed to drop would
        // show up in the checks.
        c.change();
        const UiBox want = c.want();
        EXPECT_EQ(rect.box().min, want.min) << c.what;
        EXPECT_EQ(rect.box().max, want.max) << c.what;
        EXPECT_EQ(rect.canvas(), canvas) << c.what;
    }
    // Put between the item and the outer canvas: the search goes up the tree and stops at the
    // first canvas it meets.
    GameObject& inner = world.scene().create("Inner", &left.transform());
    Canvas& own = inner.add_component<Canvas>();
    item.transform().set_parent(&inner.transform(), false);
    EXPECT_EQ(rect.canvas(), &own) << "a nearer canvas";
}

// Sprites are painted once per process, but each call's texture is its own to draw into.
TEST(SpriteFactory, EachCallGetsItsOwnCopyOfTheSamePixels) {
    const SpritePtr a = sprites::PauseIcon(24), b = sprites::PauseIcon(24);
    ASSERT_TRUE(a && b && a->texture && b->texture);
    EXPECT_NE(a->texture, b->texture);
    EXPECT_EQ(a->size, b->size);
    // The form of std::equal with both ends also compares the lengths, so icons of different sizes
    // are unequal without reading past the shorter one.
    const auto same = [](const Texture& x, const Texture& y) {
        return std::equal(x.pixels().begin(), x.pixels().end(), y.pixels().begin(),
                          y.pixels().end());
    };
    EXPECT_TRUE(same(*a->texture, *b->texture));
    // Drawing over a must reach neither b nor the pixels kept for later calls, which is why a new
    // icon is compared with each of the two.
    a->texture->fill(Color(1, 0, 0, 1));
    EXPECT_FALSE(same(*a->texture, *sprites::PauseIcon(24)->texture));
    EXPECT_TRUE(same(*b->texture, *sprites::PauseIcon(24)->texture));
    EXPECT_FALSE(same(*b->texture, *sprites::PauseIcon(32)->texture)) << "another size";
    // A badge is made from its icon's pixels: an icon drawn over (same name, same size) gets its
    // own badge, and the first icon's badge stays as it was.
    const Color disc(0, 0, 1, 1), mark(1, 1, 1, 1);
    const SpritePtr badge = sprites::Badge(b, disc, mark);
    auto drawn = std::make_shared<Sprite>(*b);
    // Copying a Sprite copies only the pointer to its texture. Without a texture of its own the
    // fill below would paint over b's icon as well.
    drawn->texture = std::make_shared<Texture>(*b->texture);
    drawn->texture->fill(Color::white());
    EXPECT_FALSE(same(*sprites::Badge(drawn, disc, mark)->texture, *badge->texture));
    EXPECT_TRUE(same(*sprites::Badge(b, disc, mark)->texture, *badge->texture));
    // A setting for the whole process, so it is switched back on below; otherwise later tests
    // would run without sharing.
    set_asset_sharing(false);
    EXPECT_TRUE(same(*sprites::Badge(b, disc, mark)->texture, *badge->texture))
        << "painted afresh, the same";
    set_asset_sharing(true);
}

// A world canvas catches no pointer: its frames leave it alone and it makes its quads when drawn.
// A registered drawing paints once per process for a size; every draw gets its own texture over
// those pixels, and another set's drawing of the same name paints its own.
TEST(SpriteFactory, ARegisteredDrawingPaintsOncePerSizeForItsSet) {
    // Counts how often a drawing really runs. Declared before the sets, whose drawings hold a
    // reference to it, so it outlives them.
    int painted = 0;
    auto drawing = [&painted](float alpha) {
        // alpha is captured by value because the parameter is gone once this call returns; painted
        // is captured by reference so that all the drawings count together.
        return [&painted, alpha](int w, int h) {
            ++painted;
            return sprites::paint("Dot", w, h, [=](Vec2 p) {
                return alpha * sprites::circle(p, {w * 0.5f, h * 0.5f}, w * 0.25f);
            });
        };
    };
    sprites::SpriteDrawings set, other;
    ASSERT_TRUE(set.add("Dot", drawing(1.0f)));
    // The same name at half the alpha: if the two sets shared their stored pixels, other would
    // come out looking like set.
    ASSERT_TRUE(other.add("Dot", drawing(0.5f)));
    const SpritePtr a = set.draw("Dot", 16, 16), b = set.draw("Dot", 16, 16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(painted, 1);
    EXPECT_NE(a->texture, b->texture);
    // Filling one result must not touch the stored pixels: the next draw still equals b, which was
    // not drawn over.
    a->texture->fill(Color(1, 0, 0, 1));
    EXPECT_TRUE(std::equal(b->texture->pixels().begin(), b->texture->pixels().end(),
                           set.draw("Dot", 16, 16)->texture->pixels().begin()));
    // The width alone differs, so both dimensions have to be part of what a stored painting is
    // found by.
    set.draw("Dot", 24, 16);
    EXPECT_EQ(painted, 2) << "another size";
    const SpritePtr c = other.draw("Dot", 16, 16);
    EXPECT_EQ(painted, 3) << "another set";
    EXPECT_FALSE(std::equal(c->texture->pixels().begin(), c->texture->pixels().end(),
                            b->texture->pixels().begin()));
    // A name that was never added gives null and not an empty sprite, so callers have to check.
    EXPECT_EQ(set.draw("None", 16, 16), nullptr);
}

TEST_F(UiFixture, AWorldCanvasMakesItsQuadsWhenDrawn) {
    canvas->mode = CanvasMode::World;
    Text& text = node("Caption", {0, 0}, {1, 1}, {0, 0}, {0, 0}).add_component<Text>();
    text.text = "Bay";
    world.run_frames(3, kDt);
    // Frames alone build nothing; the first drawn_mesh call below does.
    EXPECT_EQ(canvas->quad_builds(), 0u);
    const std::size_t quads = canvas->drawn_mesh().quad_count();
    EXPECT_GT(quads, 0u);
    EXPECT_EQ(canvas->drawn_mesh().quad_count(), quads);
    // The mesh is refreshed at most once a frame, so several draws within a frame show the same
    // quads even if the text changes in between.
    text.text = "Bay 2";
    EXPECT_EQ(canvas->drawn_mesh().quad_count(), quads) << "drawn again within its frame";
    world.frame(kDt);
    EXPECT_GT(canvas->drawn_mesh().quad_count(), quads) << "the next frame shows the change";
    // One build for the first draw and one for the frame after the change; the repeated draws
    // added none.
    EXPECT_EQ(canvas->quad_builds(), 2u);
}

TEST_F(UiFixture, LabelsDrawWithTheFontOrTheStrokeFallback) {
    GameObject& o = node("Label", {0, 0}, {0, 0}, {270, 480}, {300, 60});
    Text& text = o.add_component<Text>();
    text.text = "Level 12";
    text.font_size = 40;
    // With no font set, each character is made of several strokes, so there are more quads than
    // the text has characters.
    const std::size_t strokes = canvas->Build().quad_count();
    EXPECT_GT(strokes, 8u);
    auto font = Font::Load(kDefaultFontPath);
    ASSERT_TRUE(font) << font.error().message();
    text.font = *font;
    const UiMesh& m = canvas->Build();
    // Of the eight characters in the text the space draws nothing, which leaves seven.
    EXPECT_EQ(m.quad_count(), 7u) << "one quad a visible glyph";
    // All glyphs come from the one atlas, so a single batch is enough to draw them.
    ASSERT_EQ(m.batches().size(), 1u);
    EXPECT_EQ(m.batches()[0].texture, (*font)->atlas());
    // Start values beyond any vertex, so the first one replaces both and the loop ends with the
    // text's true left and right edges.
    float lo = 1e9f, hi = -1e9f;
    for (const UiVertex& v : m.vertices())
        lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
    EXPECT_NEAR((lo + hi) * 0.5f, 270.0f, 3.0f) << "centred";
    EXPECT_NEAR(hi - lo, text.preferred_width(), 8.0f) << "advances include the side bearings";
}

TEST(FontLoad, AMissingOrBrokenFileNamesTheFile) {
    auto missing = Font::Load("/nonexistent/Nope.ttf");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message().find("/nonexistent/Nope.ttf"), std::string::npos);
    // The process id keeps test runs that go on at the same time from writing and removing each
    // other's file.
    const auto junk = std::filesystem::temp_directory_path() /
                      ("plow_junk_font_" + std::to_string(::getpid()) + ".ttf");
    std::ofstream(junk) << "this is not a font at all, just some words in a file";
    auto broken = Font::Load(junk);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().message().find(junk.string()), std::string::npos);
    EXPECT_NE(broken.error().message().find("not a TrueType font"), std::string::npos);
    std::filesystem::remove(junk);
}

TEST_F(UiFixture, ASteadyFrameAllocatesNothing) {
    GameObject& row = node("Row", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    row.add_component<HorizontalLayout>().spacing = 4.0f;
    for (int i = 0; i < 6; ++i) {
        GameObject& c = node("Cell", {0, 0}, {0, 0}, {0, 0}, {30, 50}, &row.transform());
        c.add_component<Image>().type = ImageType::Filled;
    }
    auto font = Font::Load(kDefaultFontPath);
    ASSERT_TRUE(font);
    GameObject& label = node("Label", {0.5f, 1}, {0.5f, 1}, {0, -40}, {300, 60});
    Text& text = label.add_component<Text>();
    text.font = *font;
    text.text = "Level 3";
    button("Pause", {50, 900}, {70, 70});
    // Scripted now but due at 0.5, inside the counted stretch, so handling a press and a release
    // is covered while the script's own allocation is not.
    script.tap(0.5f, {50, 900});
    // The first frames may allocate, for instance while buffers grow to their working size; only
    // what follows has to be free of it.
    run_to(0.2f);
    // The counter is shared by the whole test program, so it is reset before counting starts, and
    // counting stops before the checks, which may allocate themselves.
    plowtest::allocations = 0;
    plowtest::counting = true;
    run_to(0.8f);  // frames with a tap, layout, hit tests and quads
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
    // Guards against passing because nothing was drawn: six cells, six visible glyphs and the
    // button come to about 13 quads.
    EXPECT_GT(canvas->mesh().quad_count(), 10u);
}

TEST(StrokeFont, KnowsDigitsLettersAndSkipsTheRest) {
    // Lower-case letters and the exclamation mark are in the list as well: they must draw
    // something and not be skipped like the space and the tilde below.
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcz!")) {
        UiMesh m;
        stroke_text(m, std::string(1, c), {0, 0}, 12.0f, Color::white());
        EXPECT_FALSE(m.empty()) << c;
    }
    UiMesh m;
    stroke_text(m, " ~", {0, 0}, 12.0f, Color::white());
    EXPECT_TRUE(m.empty());
    EXPECT_FLOAT_EQ(stroke_text_width("AB", 6.0f), 10.0f);
}

}  // namespace
}  // namespace eng
