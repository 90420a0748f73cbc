#pragma once
// The desktop front end: opens the window, hands the GL device to the scene renderer and runs the
// frame loop until the player closes the window, optionally taking a screenshot after a number of
// frames and quitting.
#include <functional>
#include <string>

namespace eng {
class World;
class InputFeed;
class SceneRenderer;
}  // namespace eng

namespace plow {

struct DesktopOptions {
    std::string title = "Plowpark";
    int width = 540;  // window size in points; portrait like a phone
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    // Non-empty: after screenshotAfterFrames frames write the back buffer there as a PNG and quit.
    std::string screenshotPath;
    int screenshotAfterFrames = 120;
    // > 0: quit after this many frames (tests); 0 runs until the player quits.
    int maxFrames = 0;
    // > 0: every frame advances the world by this many seconds instead of the time measured on
    // the clock, so screenshots and tests see the same frames on every machine.
    float fixedFrameTime = 0.0f;
    // Called with the window's input feed at start and with null at the end; the app hands it to
    // the eng::FrameInput the world polls (MainScene::set_input_feed). Unset: the loop drains
    // the window's events itself, so closing still works.
    std::function<void(eng::InputFeed*)> attachInput;
};

// Returns 0 after a normal quit, 1 when the window, the GL context or the screenshot failed
// (the reason is logged).
int RunDesktop(eng::World& world, eng::SceneRenderer& renderer, const DesktopOptions& options);

}  // namespace plow
