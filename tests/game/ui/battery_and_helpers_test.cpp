// The charge row and the screen helpers.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/world/world.h"
#include "game/robot/shovel_bot.h"
#include "game/ui/battery_ui.h"
#include "game/ui/screen_helpers.h"

namespace game {
namespace {

// One frame at 60 per second. The waits below are whole numbers of these frames: 0.4 s is 24
// frames, 0.1 s is 6.
constexpr float kDt = 1.0f / 60.0f;

// A battery row under a canvas, whose cells come from a template built in code. The tests drive it
// only through the static ShovelBot events and read it back as text with Cells().
struct Row : ::testing::Test {
    eng::TweenSystem tweens;
    eng::World world;  // last, so its objects go before the tweens they leave
    BatteryUI* row = nullptr;

    void SetUp() override {
        world.set_tweens(&tweens);
        world.services().set(&tweens);
        eng::GameObject& canvas = world.scene().create("Canvas");
        canvas.add_component<eng::Canvas>();
        row = &world.scene().create("Row", &canvas.transform()).add_component<BatteryUI>();
        // The callback builds one cell on the object it is given. It captures the fixture because
        // the two child images are created through its world, so the row may only build cells
        // while the fixture is alive.
        row->elementTemplate = {
            "Cell", [this](eng::GameObject& o) {
                o.add_component<eng::UiRect>();
                auto& fill =
                    world.scene().create("Fill", &o.transform()).add_component<eng::Image>();
                fill.type = eng::ImageType::Filled;
                auto& used =
                    world.scene().create("Used", &o.transform()).add_component<eng::Image>();
                // The used look starts off, so a fresh full cell prints as "F" with no star.
                used.set_enabled(false);
                auto& e = o.add_component<BatteryChargeElement>();
                e.ChargedImage = &fill;
                e.UsedChargeImage = &used;
            }};
    }
    // Takes the tween system away from the world while both still exist; the members are destroyed
    // only after this returns.
    void TearDown() override { world.set_tweens(nullptr); }
    // Runs the whole number of frames nearest to s. The added 0.5 matters because the cast
    // truncates: a quotient for 0.4 s that lands just under 24 would otherwise lose a frame.
    void Run(float s) {
        for (int i = 0, n = static_cast<int>(s / kDt + 0.5f); i < n; ++i) world.frame(kDt);
    }
    // Each cell as F (full), E (empty) or a fill in tenths, with a * while its used look is on.
    std::string Cells() const {
        // Three cells with the last one thrown print as "F F E* @1", and a row without cells
        // prints as just "@-1". The number after the @ is _lastChargeIndex.
        std::string out;
        for (const auto& c : row->chargeElements) {
            // A Ref to a destroyed object tests false, so this must come before the cell is read.
            if (!c) return "dead cell";
            const float f = c->ChargedImage->fill_amount;
            // Only the exact ends give a letter. A fill of 0.55 prints 5 and one of 0.05 prints 0,
            // so a tween that has not finished never passes for F or E.
            out += f >= 1.0f ? "F" : f <= 0.0f ? "E" : std::to_string(static_cast<int>(f * 10));
            if (c->UsedChargeImage->enabled()) out += "*";
            out += " ";
        }
        return out + "@" + std::to_string(row->_lastChargeIndex);
    }
};

// The steps run on one row without a reset, so each expected text also depends on the steps before
// it. The index follows the last full cell but stops at 0: both one charge left and none left give
// @0.
TEST_F(Row, ThrowsEmptyFromTheLastAndPickUpsRefillTheFirstEmpty) {
    // No frame runs before the check, so the cells have to exist, full, by the time the event
    // returns.
    ShovelBot::OnInitMaxAttempts().raise(3);
    EXPECT_EQ(Cells(), "F F F @2");
    struct Step {
        int left;
        bool recharge;
        const char* cells;
    } steps[] = {
        {2, false, "F F E* @1"},
        {1, false, "F E* E* @0"},
        {0, false, "E* E* E* @0"},
        {1, true, "F E* E* @0"},
        {2, true, "F F E* @1"},
        // More pick-ups than cells (a broken count) stay inside the row.
        {3, true, "F F F @2"},
        {4, true, "F F F @2"},
    };
    // The wait of 0.4 s lets the fill tween reach its end, as the expected texts hold only
    // finished cells.
    for (const Step& s : steps) {
        ShovelBot::OnChargeChanged().raise(s.left, s.recharge);
        Run(0.4f);
        EXPECT_EQ(Cells(), s.cells) << s.left << (s.recharge ? " recharge" : " throw");
    }
    // The same count again reuses the cells and refills them; another count rebuilds the row.
    eng::Ref<BatteryChargeElement> first = row->chargeElements[0];
    // Starts a drain and asks for the refill before any frame has run, so the refill has to win
    // over a change that is still under way.
    ShovelBot::OnChargeChanged().raise(2, false);
    ShovelBot::OnInitMaxAttempts().raise(3);
    Run(0.4f);
    EXPECT_EQ(row->chargeElements[0], first);
    EXPECT_EQ(Cells(), "F F F @2");
    ShovelBot::OnInitMaxAttempts().raise(1);
    // After this frame the old cell is gone and its Ref tests false, which is how a rebuilt row is
    // told from a reused one.
    Run(kDt);
    EXPECT_FALSE(first) << "a new count destroys the old cells";
    ASSERT_EQ(row->chargeElements.size(), 1u);
    // With a single cell the index is 0 both when the cell is empty and when it is full; only the
    // fill and the star change.
    ShovelBot::OnChargeChanged().raise(0, false);
    Run(0.4f);
    EXPECT_EQ(Cells(), "E* @0");
    ShovelBot::OnChargeChanged().raise(1, true);
    Run(0.4f);
    EXPECT_EQ(Cells(), "F @0");
}

TEST_F(Row, AChangeOutsideTheRowIsIgnored) {
    ShovelBot::OnChargeChanged().raise(2, false);  // a launch before the row exists
    EXPECT_EQ(Cells(), "@-1");
    // A count of zero builds no cells and leaves the index at -1, so neither the throw nor the
    // pick-up after it has a cell to change.
    ShovelBot::OnInitMaxAttempts().raise(0);
    ShovelBot::OnChargeChanged().raise(-1, false);
    ShovelBot::OnChargeChanged().raise(1, true);
    EXPECT_EQ(Cells(), "@-1");
}

// Covers the cell by itself: a repeated request stops the running tween, while an opposite one
// takes over from the fill reached so far.
TEST_F(Row, AskingACellForTheStateItIsInStopsItsTween) {
    ShovelBot::OnInitMaxAttempts().raise(1);
    BatteryChargeElement& cell = *row->chargeElements[0];
    cell.SetChargeState(false);
    Run(0.4f);
    cell.SetChargeState(true);
    // Six frames are fewer than the refill needs. The two asserts below make sure the fill really
    // is between the ends, or the check for a stopped tween would prove nothing.
    Run(0.1f);
    const float part = cell.ChargedImage->fill_amount;
    ASSERT_GT(part, 0.0f);
    ASSERT_LT(part, 1.0f);
    cell.SetChargeState(true);  // already charging: the tween stops where it stands
    Run(0.4f);
    EXPECT_EQ(cell.ChargedImage->fill_amount, part);
    // A refill that ends takes the used look off, as the row test shows; this one was stopped on
    // the way, so the look stays.
    EXPECT_TRUE(cell.UsedChargeImage->enabled());
    // Drained in the middle of a refill: from the current fill at once.
    cell.isCharged = false;
    // With isCharged back at false this is a change of state and starts a refill from the partial
    // fill. Without that it would be one more repeated request and would only stop the tween.
    cell.SetChargeState(true);
    Run(0.1f);
    const float mid = cell.ChargedImage->fill_amount;
    cell.SetChargeState(false);
    // A single frame has to bring the fill below mid already: the drain doesn't wait for the
    // refill to end.
    Run(kDt);
    EXPECT_LT(cell.ChargedImage->fill_amount, mid);
    Run(0.4f);
    EXPECT_EQ(cell.ChargedImage->fill_amount, 0.0f);
}

TEST(ScreenHelpers, MarkersTogglesAndFills) {
    eng::TweenSystem tweens;
    eng::World world;
    world.set_tweens(&tweens);
    world.services().set(&tweens);
    eng::GameObject& camObject = world.scene().create("Camera");
    auto& cam = camObject.add_component<eng::Camera>();
    // The target stays at the world origin for the first check, straight ahead of a camera ten
    // units back on z.
    camObject.transform().set_position({0, 0, -10});
    eng::GameObject& canvasObject = world.scene().create("Canvas");
    auto& canvas = canvasObject.add_component<eng::Canvas>();
    eng::GameObject& marker = world.scene().create("Marker", &canvasObject.transform());
    marker.add_component<eng::UiRect>();
    marker.add_component<eng::Image>();
    auto& follow = marker.add_component<UIScreenFromWorldTarget>();
    follow.cam = &cam;
    eng::GameObject& target = world.scene().create("Target");
    follow.SetTargetObject(target);
    world.frame(kDt);
    EXPECT_NEAR(glm::length(marker.get_component<eng::UiRect>()->anchored_position), 0.0f, 1e-3f)
        << "straight ahead at the screen centre";
    target.transform().set_position({1, 0, 0});
    world.frame(kDt);
    const eng::Vec2 at1 = marker.get_component<eng::UiRect>()->anchored_position;
    // The canvas and the camera change size together, since one gives the scale and the other the
    // pixels. An offset of 200 pixels at factor 2 is the same 100 canvas units as 100 pixels at
    // factor 1.
    canvas.set_screen({1080, 1920});
    cam.pixel_size = {1080, 1920};
    world.frame(kDt);
    const eng::Vec2 at2 = marker.get_component<eng::UiRect>()->anchored_position;
    EXPECT_NEAR(at2.x, at1.x, 1e-2f) << "twice the pixels, scale factor 2: the same canvas units";
    target.transform().set_position({0, 0, -20});  // behind the camera
    world.frame(kDt);
    EXPECT_FALSE(marker.get_component<eng::Image>()->enabled());

    auto& toggle = canvasObject.add_component<ToggleHideUI>();
    eng::GameObject& a = world.scene().create("A", &canvasObject.transform());
    world.scene().create("A1", &a.transform());
    canvasObject.add_component<eng::Image>();
    // The list holds a separate object with a child and also the object that carries the toggle,
    // which are hidden in different ways.
    toggle.images = {&a, &canvasObject};
    toggle.SetState(false);
    EXPECT_FALSE(a.active_self());
    // active_self is the child's own flag, not one inherited from A, so the toggle has to reach
    // the children too.
    EXPECT_FALSE(a.transform().child(0)->game_object().active_self());
    EXPECT_TRUE(canvasObject.active_self()) << "its own object turns transparent instead";
    EXPECT_EQ(canvasObject.get_component<eng::Image>()->color.a, 0.0f);
    toggle.Toggle();
    EXPECT_TRUE(a.active_self());
    EXPECT_EQ(canvasObject.get_component<eng::Image>()->color, eng::Color::white());

    auto& fill = marker.add_component<ImageFillSetter>();
    fill.image = marker.get_component<eng::Image>();
    // The fill is the value divided by this factor: 5 / 10 gives 0.5 and 2 / 10 gives 0.2. The
    // first is read after half a second of frames, the second at once because it uses no tween.
    fill.scaleFactor = 10.0f;
    fill.SetFill(5.0f);
    for (int i = 0; i < 30; ++i) world.frame(kDt);
    EXPECT_FLOAT_EQ(fill.image->fill_amount, 0.5f);
    fill.SetFillNoTween(2.0f);
    EXPECT_FLOAT_EQ(fill.image->fill_amount, 0.2f);
    world.set_tweens(nullptr);
}

// Follows the overlay from the materials it copies to the depth test the device gets for each draw
// item.
TEST(ScreenHelpers, WorldGraphicsShareOneCopyOfEachMaterialAndDrawOverTheLevel) {
    eng::NullDevice device;
    eng::World world;
    eng::SceneRenderer renderer{world};
    renderer.set_device(&device);
    world.set_renderer(&renderer);
    eng::GameObject& camObject = world.scene().create("Camera");
    camObject.set_tag(eng::Camera::kMainCameraTag);
    camObject.add_component<eng::Camera>();
    eng::GameObject& sheet = world.scene().create("Sheet");
    sheet.transform().set_position({0, 0, 10});
    sheet.add_component<eng::Canvas>().mode = eng::CanvasMode::World;
    auto& canvasRenderer = sheet.add_component<eng::CanvasRenderer>();
    auto shared = [](const char* name) {
        auto m = std::make_shared<eng::Material>(nullptr, name);
        m->shading = eng::Shading::Unlit;
        m->render_queue = eng::Material::kTransparentQueue;
        return m;
    };
    const eng::MaterialPtr panel = shared("Panel"), badge = shared("Badge");
    // Makes a stretched image, or a text when label is set, and gives it the material. A null
    // material is allowed and leaves the graphic to the canvas's own one. The scene owns the
    // object; the reference is only borrowed.
    auto graphic = [&](eng::Transform& parent, const char* name, eng::MaterialPtr m,
                       bool label = false) -> eng::Graphic& {
        eng::GameObject& o = world.scene().create(name, &parent);
        o.add_component<eng::UiRect>().stretch();
        eng::Graphic* g = nullptr;
        if (label) {
            auto& text = o.add_component<eng::Text>();
            text.text = "Bay";
            g = &text;
        } else {
            g = &o.add_component<eng::Image>();
        }
        g->material = std::move(m);
        return *g;
    };
    eng::Graphic& a = graphic(sheet.transform(), "A", panel);
    eng::Graphic& b = graphic(sheet.transform(), "B", panel);
    eng::Graphic& plain = graphic(sheet.transform(), "Plain", nullptr);
    eng::Graphic& caption = graphic(sheet.transform(), "Caption", panel, true);
    // Both nested under A and switched off, so finding it takes a search that goes below the first
    // level and includes inactive objects.
    eng::Graphic& hidden = graphic(a.game_object().transform(), "Hidden", badge);
    hidden.game_object().set_active(false);
    // Its element list is left empty, so the behaviour collects the graphics itself during the
    // next frame. They are all in place by then.
    auto& overlay = sheet.add_component<WorldSpaceOverlayUI>();
    world.frame(kDt);

    EXPECT_EQ(overlay.uiElementsToApplyTo.size(), 5u) << "inactive graphics are found too";
    ASSERT_NE(a.material, panel);
    EXPECT_EQ(b.material, a.material) << "one copy for the graphics sharing a material";
    // The default comparison is stored as the number 8, which reaches the device as Always in the
    // loop below.
    EXPECT_EQ(a.material->get_int(WorldSpaceOverlayUI::shaderTestMode), 8);
    EXPECT_EQ(a.material->name, "Panel (Instance)");
    EXPECT_FALSE(panel->has_property(WorldSpaceOverlayUI::shaderTestMode)) << "source untouched";
    EXPECT_EQ(caption.material, panel) << "a label keeps its own material";
    EXPECT_EQ(plain.material, nullptr);
    EXPECT_NE(hidden.material, badge);
    // One entry for each source material that was copied, panel and badge. The null material and
    // the label add none.
    EXPECT_EQ(overlay.materialMappings.size(), 2u);
    EXPECT_EQ(overlay.materialMappings.at(badge), hidden.material);

    // What the device sets for each run of the sheet: the copy and the canvas's own material
    // never test depth; the label's material, without a comparison, is tested like the level.
    const eng::DrawList& list = renderer.list();
    // The two lists are read with the same index below, so a difference in length has to end the
    // test here.
    ASSERT_EQ(device.depth_tests().size(), list.items.size());
    int copies = 0, labels = 0, plains = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const eng::DrawItem& item = list.items[i];
        if (item.source.get() != &canvasRenderer) continue;
        EXPECT_NE(item.texture, nullptr);
        const eng::CompareFunction test = device.depth_tests()[i];
        if (item.material == a.material) {
            ++copies;
            EXPECT_EQ(test, eng::CompareFunction::Always);
        } else if (item.material == panel) {
            ++labels;
            EXPECT_EQ(test, eng::CompareFunction::LessEqual);
        } else {
            ++plains;
            EXPECT_EQ(item.material, canvasRenderer.interface_material());
            EXPECT_EQ(test, eng::CompareFunction::Always);
        }
    }
    // Four visible graphics give three runs: A and B together, Plain, and Caption. Hidden is
    // inactive and adds none.
    EXPECT_EQ(copies, 1) << "A and B are one run";
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(plains, 1);

    // A list set in the editor is all that is treated, with the comparison it names.
    eng::GameObject& other = world.scene().create("Other");
    other.add_component<eng::Canvas>().mode = eng::CanvasMode::World;
    eng::Graphic& listed = graphic(other.transform(), "Listed", badge);
    eng::Graphic& unlisted = graphic(other.transform(), "Unlisted", badge);
    auto& partial = other.add_component<WorldSpaceOverlayUI>();
    // The list is filled before the first frame, so nothing is collected and Unlisted keeps the
    // shared badge although it uses the same material.
    partial.uiElementsToApplyTo = {&listed};
    partial.desiredUIComparison = eng::CompareFunction::Greater;
    world.frame(kDt);
    // Greater is stored as 5, where the default gave 8.
    EXPECT_EQ(listed.material->get_int(WorldSpaceOverlayUI::shaderTestMode), 5);
    EXPECT_NE(listed.material, hidden.material) << "each behaviour makes its own copies";
    EXPECT_EQ(unlisted.material, badge);
}

}  // namespace
}  // namespace game
