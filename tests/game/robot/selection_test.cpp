// Pressing on objects in the level through the selection manager.
#include <gtest/gtest.h>

#include "engine/physics/circle_collider.h"
#include "engine/render/camera.h"
#include "game/robot/selection_manager.h"
#include "game/robot/util_references.h"
#include "robot_world.h"

namespace game {
namespace {

using testing::kDt;
using testing::RobotWorld;

// A selectable that counts its calls and can refuse selection. The overrides still run the base
// versions, so the tests can read the inherited isSelected beside the counts.
struct Pad : SelectableBase {
    bool allow = true;
    int selects = 0, deselects = 0;
    void OnSelect() override {
        SelectableBase::OnSelect();
        ++selects;
    }
    void OnDeselect() override {
        SelectableBase::OnDeselect();
        ++deselects;
    }
    bool CanSelect() override { return allow; }
};

struct SelectionTest : ::testing::Test {
    RobotWorld w;
    eng::Camera* camera = nullptr;
    SelectionManager* manager = nullptr;
    Pad* a = nullptr;
    Pad* b = nullptr;
    eng::ScreenRectTarget panel{{{0, 0}, {0, 0}}};

    void SetUp() override {
        // Clears any cached camera, so that the next lookup has to find the one tagged below.
        UtilReferences::_mainCamera(w.world).reset();
        auto& cam = w.world.scene().create("camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position({0, 54.1f, -36.5f});
        cam.transform().look_at({0, 0, 0});
        camera = &cam.add_component<eng::Camera>();
        camera->set_horizontal_field_of_view(36.0f);
        manager = &w.world.scene().create("selection").add_component<SelectionManager>();
        manager->currentGameState = w.gm->gameStateVariable;
        // The mask has one bit for each layer; bit 8 matches the set_layer(8) in AddPad, and the
        // two must change together.
        manager->selectionLayer = 1u << 8;
        a = &AddPad({-5, 0, 0});
        b = &AddPad({5, 0, 0});
        w.events.add(panel);
        w.world.frame(kDt);
    }
    // The panel is declared after w and so is destroyed before it; it has to leave the event
    // system while both are alive.
    void TearDown() override { w.events.remove(panel); }
    Pad& AddPad(eng::Vec3 at) {
        auto& o = w.world.scene().create("pad");
        o.set_layer(8);
        o.transform().set_position(at);
        o.add_component<eng::CircleCollider>().set_radius(1.0f);
        return o.add_component<Pad>();
    }
    eng::Vec2 ScreenOf(const eng::Component& c) const {
        // Projects a point half a unit above the object's origin and drops the depth.
        eng::Vec3 s =
            camera->world_to_screen_point(c.transform().position() + eng::Vec3(0, 0.5f, 0));
        return {s.x, s.y};
    }
    // A touch from one screen point to another; `over_ui_at_end` puts a panel under its end.
    void Press(eng::Vec2 from, eng::Vec2 to, bool over_ui_at_end = false) {
        // A square of 10 pixels centred on the end: for {270, 480} it spans {265, 475} to {275,
        // 485}. It is there from the start of the touch, so the start must lie outside it or the
        // press is caught as well.
        panel.rect = over_ui_at_end ? eng::ScreenRect{to - eng::Vec2(5), to + eng::Vec2(5)}
                                    : eng::ScreenRect{};
        // The times lie just ahead of the clock and about two frames apart, so press, move and
        // lift fall in different frames. The run of 0.1 s outlasts the lift at 0.06.
        w.script.down(w.now() + 0.001f, from).move(w.now() + 0.03f, to).up(w.now() + 0.06f, to);
        w.run_for(0.1f);
        panel.rect = {};
    }
};

TEST_F(SelectionTest, PressSelectsTheHitAndTheLiftDeselectsIt) {
    // Scripted in two halves instead of through Press, so that the selection can be checked while
    // the finger is still down.
    w.script.down(w.now() + 0.001f, ScreenOf(*a));
    w.run_for(0.03f);
    EXPECT_TRUE(a->isSelected);
    EXPECT_EQ(manager->currentSelected.get(), a);
    w.script.up(w.now() + 0.001f, ScreenOf(*a));
    w.run_for(0.03f);
    EXPECT_FALSE(a->isSelected);
    EXPECT_EQ(manager->currentSelected.get(), nullptr);

    Press({270, 100}, {270, 100});  // nothing there
    b->allow = false;
    Press(ScreenOf(*b), ScreenOf(*b));  // refuses selection
    // The one selection is the first press on a; neither the empty spot nor the refusing pad adds
    // to it.
    EXPECT_EQ(a->selects + b->selects, 1);
}

TEST_F(SelectionTest, ALiftOverTheInterfaceKeepsTheSelectionAndTheNextPressAddsToIt) {
    Press(ScreenOf(*a), {270, 480}, true);
    EXPECT_TRUE(a->isSelected);  // the end was not seen
    // The manager remembers one object, so selecting b replaces a in currentSelected without
    // deselecting a.
    Press(ScreenOf(*b), {270, 400}, true);
    EXPECT_TRUE(b->isSelected);
    EXPECT_TRUE(a->isSelected);  // never deselected
    EXPECT_EQ(manager->currentSelected.get(), b);
    // This lift is off the interface and deselects what currentSelected holds, which is b; a is no
    // longer reachable that way and stays selected.
    Press({100, 100}, {100, 100});
    EXPECT_FALSE(b->isSelected);
    EXPECT_TRUE(a->isSelected);
}

TEST_F(SelectionTest, APressOverTheInterfaceSelectsNothing) {
    // Here the panel lies under the start of the touch, not its end.
    panel.rect = {ScreenOf(*a) - eng::Vec2(5), ScreenOf(*a) + eng::Vec2(5)};
    w.script.down(w.now() + 0.001f, ScreenOf(*a));
    w.run_for(0.03f);
    EXPECT_FALSE(a->isSelected);
}

TEST_F(SelectionTest, OutsidePlayingNothingIsSelectedOrDeselected) {
    w.script.down(w.now() + 0.001f, ScreenOf(*a));
    w.run_for(0.03f);
    ASSERT_TRUE(a->isSelected);
    w.gm->gameStateVariable->SetValue(GameState::Paused);
    // The lift comes while the game is paused and is passed over, so a stays selected.
    w.script.up(w.now() + 0.001f, ScreenOf(*a));
    w.run_for(0.03f);
    Press(ScreenOf(*b), ScreenOf(*b));
    EXPECT_TRUE(a->isSelected);
    EXPECT_FALSE(b->isSelected);
    w.gm->gameStateVariable->SetValue(GameState::Playing);
    // Back in Playing, a is still the current selection, and a complete touch on an empty spot
    // releases it.
    Press({100, 100}, {100, 100});
    EXPECT_FALSE(a->isSelected);
}

TEST_F(SelectionTest, ChangeSelectionMovesItFromOneObjectToAnother) {
    // Raised without a touch and checked without running a frame, so the manager has to act within
    // the raise itself. A null argument only deselects.
    SelectionManager::OnChangeSelection().raise(a);
    EXPECT_TRUE(a->isSelected);
    SelectionManager::OnChangeSelection().raise(b);
    EXPECT_FALSE(a->isSelected);
    EXPECT_TRUE(b->isSelected);
    SelectionManager::OnChangeSelection().raise(nullptr);
    EXPECT_FALSE(b->isSelected);
    EXPECT_EQ(manager->currentSelected.get(), nullptr);
}

TEST_F(SelectionTest, PressingTheRobotPlaysItsChargeLookWhileItHasCharges) {
    ShovelBot& bot = w.Spawn();
    w.script.down(w.now() + 0.001f, ScreenOf(bot));
    w.run_for(0.03f);
    EXPECT_TRUE(bot.isSelected);
    EXPECT_TRUE(w.visual().anim->is_in_state("Charge"));
    // Lifting first releases the robot, so the last check cannot be reading a selection left over
    // from the first press.
    w.script.up(w.now() + 0.001f, ScreenOf(bot));
    w.run_for(0.03f);
    bot.SetCanMove(false);
    w.script.down(w.now() + 0.001f, ScreenOf(bot));
    w.run_for(0.03f);
    EXPECT_FALSE(bot.isSelected);  // a robot that may not move cannot be selected
}

}  // namespace
}  // namespace game
