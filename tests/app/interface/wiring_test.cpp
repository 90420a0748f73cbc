// The main scene's interface wiring around a level: the font fallback, settings saved when the
// application is paused, reload from the pause panel, fades that catch the pointer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/main_scene/main_scene.h"
#include "engine/core/log.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/graphic.h"
#include "packages/ui/fade_manager.h"
#include "packages/ui/pause_manger_behaviour.h"
#include "packages/ui/tutorial_manager.h"
#include "packages/ui/update_label_behaviour.h"
#include "tests/support/allocation_counter.h"

namespace plow {
namespace {

// The snow entry leaves out blockSize and depth, which the opening and session levels spell out,
// so the scenes in these tests rely on the parser accepting a level without them.
LevelData Level() {
    auto r = ParseLevel(R"({"name": "Wiring", "charges": 2,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10},
      "robot": {"position": [0, -11]}, "slots": [{"position": [0, 6]}],
      "cars": {"start": [0, -17], "step": [0, -5]}})",
                        "wiring.json");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.value();
}

TEST(InterfaceWiring, AMissingFontIsOneErrorAndTheLabelsStillDraw) {
    // Declared before the scene so that errors logged while the scene is being constructed are
    // captured too.
    eng::log::Capture log;
    MainSceneOptions o;
    o.fontFile = "/nonexistent/fonts/DejaVuSans.ttf";
    MainScene scene({Level()}, o);
    // Ten frames run before the count is checked: a font load retried per frame would leave more
    // than one error.
    scene.world().run_frames(10, MainScene::kFrameTime);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos);
    EXPECT_EQ(scene.ui().font, nullptr);
    EXPECT_EQ(scene.ui().levelText->text, "Level 1");
    // The label's text would be right even if nothing were drawn, so the mesh is what shows that
    // glyphs came out without a font.
    EXPECT_GT(scene.ui().canvas->mesh().quad_count(), 20u) << "the stroke font's quads";
}

TEST(InterfaceWiring, SettingsAreSavedWhenTheApplicationPauses) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("plow_wiring_pause_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        MainSceneOptions o;
        o.dataDir = dir;
        MainScene scene({Level()}, o);
        scene.world().run_frames(5, MainScene::kFrameTime);
        scene.ui().VibrationStatus->set(false);  // a switch alone does not save
        // A separate Prefs object reads what is on disk, not the scene's values in memory. The
        // default of -1 stands for "never written", since a stored switch is 0 or 1.
        eng::Prefs before(dir);
        before.load();
        EXPECT_EQ(before.get_int("vibrationON", -1), -1);
        scene.world().set_application_paused(true);
        eng::Prefs after(dir);
        after.load();
        EXPECT_EQ(after.get_int("vibrationON", -1), 0);
        // The audio switch was never touched, yet its key is there: pausing writes both settings,
        // not just the changed one.
        EXPECT_EQ(after.get_int("audioON", -1), 1);
    }
    // The inner block has closed by now, so the scene and both Prefs objects are gone before their
    // directory is removed.
    std::filesystem::remove_all(dir);
}

// The pause card holds everything it offers: each switch with its name under it, resume,
// reload and the way to the start menu, all inside the card on a portrait and a landscape
// screen, and Tab reaches them in reading order.
TEST(InterfaceWiring, ThePauseCardHoldsItsNamedSwitchesAndTheMenuButtonInReadingOrder) {
    MainSceneOptions o;
    o.headless = false;
    MainScene scene({Level()}, o);
    scene.world().run_frames(30, MainScene::kFrameTime);
    const InterfaceParts& ui = scene.ui();
    ui.pauseButton->Click();
    // The three switches come first so that their indexes match the names below; the loop skips
    // the name checks from index 3 on.
    const std::vector<eng::Button*> order{ui.soundButton,       ui.vibrationButton,
                                          ui.motionButton,      ui.resumeButton,
                                          ui.pauseReloadButton, ui.pauseMenuButton};
    const char* names[] = {"Sound", "Vibration", "Motion"};
    for (eng::Vec2 screen : {eng::Vec2(540, 960), eng::Vec2(1280, 720), eng::Vec2(390, 844)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        scene.input().set_screen_size(screen);
        // One frame lets the layout take up the new size before any box is read. The pause panel
        // is open, so this has to work with time stopped.
        scene.world().frame(MainScene::kFrameTime);
        // The card is taken to be the resume button's direct parent; wrapping that button in
        // another object would make the checks measure the wrapper.
        const eng::UiBox card = ui.resumeButton->transform()
                                    .parent()
                                    ->game_object()
                                    .get_component<eng::UiRect>()
                                    ->box();
        // Boxes are in canvas units, so the card is compared with the canvas size and not with the
        // screen's pixels.
        const eng::Vec2 canvas = ui.canvas->size();
        EXPECT_TRUE(card.min.x >= 0 && card.min.y >= 0 && card.max.x <= canvas.x &&
                    card.max.y <= canvas.y)
            << "the card fits the screen";
        for (std::size_t i = 0; i < order.size(); ++i) {
            const eng::UiBox b = order[i]->game_object().get_component<eng::UiRect>()->box();
            EXPECT_TRUE(b.min.x >= card.min.x && b.min.y >= card.min.y && b.max.x <= card.max.x &&
                        b.max.y <= card.max.y)
                << "button " << i << " inside the card";
            if (i >= 3) continue;
            // The name is looked up from the switch's parent, so a switch and its label must stay
            // under a common parent.
            const eng::Text* name = order[i]
                                        ->transform()
                                        .parent()
                                        ->game_object()
                                        .get_component_in_children<eng::Text>();
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text, names[i]);
            const eng::UiBox n = name->game_object().get_component<eng::UiRect>()->box();
            // The y axis points up: the name's top must lie below the switch's bottom, with less
            // than one unit of overlap. For a switch whose bottom is at 100, a name top of 100.5
            // passes and 101 fails.
            EXPECT_LT(n.max.y, b.min.y + 1.0f) << names[i] << " under its switch";
            EXPECT_LE(name->preferred_width(), n.max.x - n.min.x) << names[i] << " fits";
        }
    }
    // The whole list is compared, so an extra focusable element on the panel fails as surely as a
    // missing or misplaced one.
    EXPECT_EQ(ui.navigator->candidates(*ui.pausePanel->get_component<eng::FocusGroup>()), order);
}

TEST(InterfaceWiring, ReloadFromThePausePanelClosesItAndRunsTimeAgain) {
    MainSceneOptions o;
    o.headless = false;
    MainScene scene({Level()}, o);
    int loads = 0;
    // Added before the first frame, so the opening load counts as 1 and the reload as 2.
    scene.OnLevelLoaded().add_listener(&loads, &loads, [&] { ++loads; });
    scene.world().run_frames(30, MainScene::kFrameTime);
    const InterfaceParts& ui = scene.ui();
    ui.pauseButton->Click();
    EXPECT_TRUE(ui.pausePanel->active_self());
    EXPECT_EQ(scene.world().time().time_scale, 0.0f);
    ui.pauseReloadButton->Click();
    // No frame runs between the click and these checks: the click itself must close the panel and
    // restore the time scale.
    EXPECT_FALSE(ui.pausePanel->active_self());
    EXPECT_FALSE(ui.isPauseOpen->get());
    EXPECT_EQ(scene.world().time().time_scale, 1.0f);
    ASSERT_TRUE(scene.world().run_until([&] { return loads == 2; }, MainScene::kFrameTime, 120));
    // The new level's start-up runs in scaled time: the robot becomes movable again.
    scene.world().run_frames(120, MainScene::kFrameTime);
    EXPECT_EQ(scene.GameState().Value(), game::GameState::Playing);
}

TEST(InterfaceWiring, AFadeThatIsNotClearCatchesThePointer) {
    MainScene scene({Level()}, MainSceneOptions{});
    const InterfaceParts& ui = scene.ui();
    scene.frame();
    EXPECT_TRUE(scene.events().is_point_over_element({270, 300})) << "the screen starts covered";
    scene.world().run_frames(60, MainScene::kFrameTime);
    EXPECT_FALSE(scene.events().is_point_over_element({270, 300})) << "clear after the first load";
    ui.fade->FadeOut(0.2f);
    // Three frames are about 0.05 s of the 0.2 s fade, so a partly opaque fade must already catch
    // the pointer.
    scene.world().run_frames(3, MainScene::kFrameTime);
    EXPECT_TRUE(scene.events().is_point_over_element({270, 300}));
    // The cast makes both sides pointers to the same base type.
    EXPECT_EQ(scene.events().target_at({60, 900}), static_cast<eng::PointerTarget*>(ui.fadeImage))
        << "over the pause button, the fade is on top";
}

TEST(InterfaceWiring, TheInGameCanvasAllocatesNothingInASteadyFrame) {
    MainScene scene({Level()}, MainSceneOptions{});
    scene.world().run_frames(60 * 4, MainScene::kFrameTime);  // the row built, the prompt up
    const InterfaceParts& ui = scene.ui();
    ui.tutorial->Show();
    ui.levelLabel->ShowLabel();
    // The interface's steps are called by hand instead of scene.frame(), which keeps allocations
    // made by the rest of the game out of the count.
    auto frame = [&] {
        ui.tutorial->on_frame();  // the hand's frames change
        ui.canvas->Build();
        scene.events().process();
        (void)scene.events().target_at({60, 900});
        scene.renderer().build();
    };
    // One whole cycle of the hand first: each sprite's material is made the first time it shows.
    for (int i = 0; i < 120; ++i) frame();
    plowtest::allocations = 0;
    plowtest::counting = true;
    for (int i = 0; i < 120; ++i) frame();
    // Counting stops before the assertions so that nothing they allocate is included.
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
    // Guards against a count of zero that comes from an empty canvas.
    EXPECT_GT(ui.canvas->mesh().quad_count(), 20u);
}

}  // namespace
}  // namespace plow
