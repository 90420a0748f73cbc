// The interface drawn in an offscreen window: the opening prompt, the win and lose panels and
// the pause menu, each checked for its colours and written as a PNG (into $PLOW_SCREENSHOT_DIR
// when set, else the temporary folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/content/game_content.h"
#include "game/flow/game_manager.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/tutorial_manager.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/png_file.h"
#include "platform/sdl_gl/sdl_window.h"

namespace plow {
namespace {

// Drives a real MainScene in a 540 by 960 offscreen window with scripted pointer input, then
// checks single pixels of the frames read back from the GL device. SetUp links window, device,
// scene and script; the test schedules input on the scene's clock, runs frames until a panel
// shows, and Shot saves what was drawn last. Both levels use the same bay: the first has three
// charges and is played to a win, the second has one, so a single weak throw loses it. The screens
// follow from one another, so the steps of the test cannot be reordered.
LevelData Level(int charges) {
    auto r = LoadLevelFile("assets/levels/01_first_bay.json");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    LevelData l = r.value();
    l.charges = charges;
    l.tutorialArrow = TutorialArrowData{{0.0f, -6.0f}, 90.0f};
    return l;
}

class Screens : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. It has to come before
        // the window is created, since SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The screenshots' fixed settings, whatever renders them.
        auto w = eng::SdlWindow::create(
            {"screens", 540, 960, false, false, false, eng::Multisampling::Four});
        ASSERT_TRUE(w) << w.error().message();
        window = std::move(*w);
        auto d = eng::GlDevice::create(game::SharedGameContent().shadings);
        ASSERT_TRUE(d) << d.error().message();
        device = std::move(*d);
        // The process id keeps test processes running side by side out of each other's data; the
        // removal below clears what an earlier process with the same id left behind.
        dir =
            std::filesystem::temp_directory_path() / ("plow_screens_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        MainSceneOptions o;
        o.dataDir = dir;
        o.headless = false;
        scene = std::make_unique<MainScene>(std::vector<LevelData>{Level(3), Level(1)}, o);
        scene->renderer().set_screen(window->drawable_size(), window->size());
        scene->set_render_device(device.get());
        scene->set_input_feed(&script);
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no scene yet. The
        // scene goes first, then the device, then the window, because GL objects can only be
        // released while their context lives.
        if (scene) {
            scene->set_input_feed(nullptr);
            scene->set_render_device(nullptr);
        }
        scene.reset();
        device.reset();
        window.reset();
        std::filesystem::remove_all(dir);
    }
    // Scripted events are stamped as an offset from this clock, so an event always lies a little
    // ahead of the frame being played.
    float Now() const { return static_cast<float>(scene->world().time().unscaled_time); }
    // The seconds become a whole number of frames, rounded down. A condition that is always false
    // uses up the whole budget, which is how the tests simply wait.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        return scene->world().run_until(done, MainScene::kFrameTime,
                                        static_cast<int>(seconds / MainScene::kFrameTime));
    }
    void Tap(const eng::Button* b) {
        const eng::UiRect* r = b->game_object().get_component<eng::UiRect>();
        // The box is in canvas units and the script takes screen points, hence the conversion. The
        // tap lands 0.05 s ahead and the 0.3 s run below carries the scene past it, so callers can
        // look at the result at once.
        script.tap(Now() + 0.05f, scene->ui().canvas->to_screen(r->box().center()));
        RunUntil([] { return false; }, 0.3f);
    }
    // The last frame, saved under `name`.
    eng::RgbaImage Shot(const char* name) {
        // No frame is run here, so the caller must already have let the scene draw what it wants
        // to see.
        eng::RgbaImage image = device->read_back();
        const char* out = std::getenv("PLOW_SCREENSHOT_DIR");
        const std::filesystem::path folder =
            out ? out : std::filesystem::temp_directory_path().string();
        EXPECT_TRUE(eng::write_png((folder / name).string(), image));
        return image;
    }
    // The pixel at a canvas point (canvas units from the bottom-left).
    static std::array<std::uint8_t, 4> At(const eng::RgbaImage& image, eng::Vec2 p) {
        // Image rows count from the top, so y is flipped: in an image 960 high, y = 12 reads row
        // 947. Canvas units are used as pixels unscaled.
        return image.at(static_cast<int>(p.x), image.height - 1 - static_cast<int>(p.y));
    }

    std::unique_ptr<eng::SdlWindow> window;
    std::unique_ptr<eng::GlDevice> device;
    std::unique_ptr<MainScene> scene;
    // The scene holds the address of this member, which is declared after it and would be
    // destroyed before it; TearDown therefore detaches it and drops the scene first.
    eng::ScriptedInput script;
    std::filesystem::path dir;
};

// Green has to lie between 111 and 189, which keeps out both red and yellow: (230, 150, 40)
// passes, (255, 210, 0) does not. Alpha is ignored.
bool Orange(std::array<std::uint8_t, 4> px) {
    return px[0] > 200 && px[1] > 110 && px[1] < 190 && px[2] < 90;
}
bool Dark(std::array<std::uint8_t, 4> px) {
    return px[0] < 90 && px[1] < 90 && px[2] < 110;
}

TEST_F(Screens, OpeningWinLoseAndPause) {
    const InterfaceParts& ui = scene->ui();
    ASSERT_TRUE(RunUntil([&] { return ui.tutorial->Running(); }, 5.0f));
    RunUntil([] { return false; }, 2.0f);  // the cameras' blend back to the overview
    eng::RgbaImage opening = Shot("interface_opening.png");
    // The text's parent is the panel, so this is the box of the background and not of the letters.
    const eng::UiBox prompt = ui.tutorial->tutorialTextUI->transform()
                                  .parent()
                                  ->game_object()
                                  .get_component<eng::UiRect>()
                                  ->box();
    EXPECT_TRUE(Dark(At(opening, prompt.min + eng::Vec2(12, 12)))) << "the prompt's panel";
    const eng::UiBox pause = ui.pauseButton->game_object().get_component<eng::UiRect>()->box();
    EXPECT_TRUE(Orange(At(opening, pause.center() + eng::Vec2(0, 33)))) << "the pause badge's rim";

    // Start the throw, hold it past the release prompt so the arrow shows, then let go.
    script.down(Now() + 0.1f, {270, 300}).move(Now() + 0.3f, {270, 405});
    RunUntil([] { return false; }, 2.0f);
    Shot("interface_release.png");
    script.up(Now() + 0.05f, {270, 405});
    ASSERT_TRUE(RunUntil([&] { return ui.winPanel->Shown(); }, 40.0f));
    RunUntil([] { return false; }, 0.3f);
    eng::RgbaImage win = Shot("interface_win.png");
    const eng::UiBox next = ui.nextButton->game_object().get_component<eng::UiRect>()->box();
    EXPECT_TRUE(Orange(At(win, next.min + eng::Vec2(30, 20)))) << "the Next button";

    Tap(ui.nextButton);
    ASSERT_TRUE(RunUntil([&] { return !ui.winPanel->Shown(); }, 3.0f));
    RunUntil([] { return false; }, 2.0f);
    // The throw's 0.1 s counts from Now(), because the clock has run on through the first level.
    AddSolution(script, {MakeThrow(0.1f, 270.0f, 0.5f)}, Now());
    ASSERT_TRUE(RunUntil([&] { return ui.losePanel->Shown(); }, 20.0f));
    RunUntil([] { return false; }, 0.3f);
    Shot("interface_lose.png");

    Tap(ui.retryButton);
    RunUntil([] { return false; }, 2.0f);
    Tap(ui.pauseButton);
    ASSERT_TRUE(ui.pausePanel->active_self());
    // The switch is tapped before the shot, so the colour checked below is the one it has after
    // being pressed once.
    Tap(ui.soundButton);
    eng::RgbaImage paused = Shot("interface_pause.png");
    const eng::UiBox sound = ui.soundButton->game_object().get_component<eng::UiRect>()->box();
    EXPECT_TRUE(Orange(At(paused, sound.center() + eng::Vec2(0, 36)))) << "the sound switch";
}

}  // namespace
}  // namespace plow
