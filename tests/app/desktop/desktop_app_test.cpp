// The desktop loop in an offscreen window: fixed-time frames and the screenshot, and the
// application pause while the window is minimised and when it is closed.
#include "app/desktop/desktop_app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/shading.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "platform/sdl_gl/png_file.h"

namespace plow {
namespace {

namespace fs = std::filesystem;

fs::path TempPath(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
}

DesktopOptions SmallWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static const eng::ShadingLibrary kNoGameModels;  // the scenes here draw nothing of the game's
    DesktopOptions o;
    o.shadings = &kNoGameModels;
    o.width = 180;
    o.height = 320;
    o.vsync = false;
    o.fixedFrameTime = 1.0f / 60.0f;
    return o;
}

TEST(RunDesktop, WritesTheScreenshotAfterTheGivenFixedFramesAndReturns) {
    eng::World world;
    eng::SceneRenderer renderer(world);
    DesktopOptions o = SmallWindow();
    o.screenshotAfterFrames = 3;
    o.screenshotPath = TempPath("plow_desktop_shot.png").string();
    fs::remove(o.screenshotPath);
    EXPECT_EQ(RunDesktop(world, renderer, o), kDesktopOk);
    EXPECT_EQ(world.time().frame_count, 3);
    EXPECT_NEAR(world.time().unscaled_time, 3.0 / 60.0, 1e-6);
    auto shot = eng::read_png(o.screenshotPath);
    ASSERT_TRUE(shot) << shot.error().message();
    EXPECT_EQ(shot->width, 180);
    EXPECT_EQ(shot->height, 320);
    fs::remove(o.screenshotPath);

    // A screenshot that cannot be written makes the run fail.
    o.screenshotPath = "/nonexistent-dir/shot.png";
    EXPECT_EQ(RunDesktop(world, renderer, o), kDesktopFailed);
}

// Records the application pause notifications with the frame they came in.
struct PauseLog : eng::Behaviour {
    std::vector<std::pair<bool, long long>> calls;
    void on_pause(bool paused) override {
        calls.emplace_back(paused, static_cast<long long>(world().time().frame_count));
    }
};

void PushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    SDL_PushEvent(&e);
}

TEST(RunDesktop, MinimisingPausesOnceSavesAndRunsNoFrameUntilTheRestoreResumesOnce) {
    const fs::path dir = TempPath("plow_desktop_prefs");
    fs::remove_all(dir);
    eng::Prefs prefs(dir);
    prefs.set_int("audioON", 0);  // a setting changed and not yet saved
    eng::World world;
    eng::SceneRenderer renderer(world);
    world.services().set(&prefs);
    auto& log = world.scene().create("PauseLog").add_component<PauseLog>();

    DesktopOptions o = SmallWindow();
    o.maxFrames = 6;
    std::thread restorer;
    o.afterFrame = [&](int frame) {
        if (frame != 3) return;
        // Minimised and hidden together: one pause. Restored and shown later, from elsewhere,
        // as the window system would.
        PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
        restorer = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
        });
    };
    EXPECT_EQ(RunDesktop(world, renderer, o), kDesktopOk);
    if (restorer.joinable()) restorer.join();

    using Call = std::pair<bool, long long>;
    EXPECT_EQ(log.calls, (std::vector<Call>{{true, 3}, {false, 3}}));
    EXPECT_EQ(world.time().frame_count, 6);
    eng::Prefs reread(dir);
    reread.load();
    EXPECT_EQ(reread.get_int("audioON", 1), 0);
    fs::remove_all(dir);
}

// A behaviour that stores a setting only when the application pauses, as the pause menu's
// switches do.
struct StoresOnPause : eng::Behaviour {
    eng::Prefs* prefs = nullptr;
    void on_pause(bool paused) override {
        if (paused) prefs->set_int("audioON", 0);
    }
};

TEST(RunDesktop, ClosingTheWindowPausesTheSceneOnceAndSavesWhatItStored) {
    const fs::path dir = TempPath("plow_desktop_quit");
    fs::remove_all(dir);
    eng::Prefs prefs(dir);
    eng::World world;
    eng::SceneRenderer renderer(world);
    world.services().set(&prefs);
    auto& log = world.scene().create("PauseLog").add_component<PauseLog>();
    world.scene().create("Switches").add_component<StoresOnPause>().prefs = &prefs;

    DesktopOptions o = SmallWindow();
    o.maxFrames = 10;
    o.afterFrame = [](int frame) {
        if (frame != 3) return;
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    };
    EXPECT_EQ(RunDesktop(world, renderer, o), kDesktopOk);

    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_TRUE(log.calls[0].first);
    EXPECT_LT(world.time().frame_count, 10) << "the close ended the run";
    eng::Prefs reread(dir);
    reread.load();
    EXPECT_EQ(reread.get_int("audioON", 1), 0) << "the switch stored on the pause was written";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace plow
