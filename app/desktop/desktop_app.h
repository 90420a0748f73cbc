#pragma once
// The desktop front end: opens the window, hands the GL device to the scene renderer and runs the
// frame loop until the player closes the window, optionally taking a screenshot after a number of
// frames and quitting.
//
// Minimising or hiding the window pauses the application: the world's pause hooks run once, the
// preferences (the world's eng::Prefs service, when there is one) are saved, and no frame runs
// until the window is back; then the resume hooks run once. The time spent away counts as no
// frame time. Quitting saves the preferences too.
#include <functional>
#include <string>

#include "engine/frame/frame_step.h"

namespace eng {
class World;
class InputFeed;
class SceneRenderer;
class ShadingLibrary;
}  // namespace eng

namespace plow {

struct DesktopOptions {
    // The shading models the GL device draws besides the engine's own: the game's content
    // (MainScene::content().shadings). Required; it must outlive the run.
    const eng::ShadingLibrary* shadings = nullptr;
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
    // Called with the world's input feed at start and with null at the end; the app hands it to
    // the eng::FrameInput the world polls (MainScene::set_input_feed). The feed is the window,
    // or `scriptedInput` when set. Unset: the loop drains the window's events itself, so closing
    // still works.
    std::function<void(eng::InputFeed*)> attachInput;
    // Non-null: the game's input comes from this feed (a script) instead of the player; the
    // window's own events (quit, minimise, F11) are still handled.
    eng::InputFeed* scriptedInput = nullptr;
    // Called after every frame with the number of frames run so far.
    std::function<void(int)> afterFrame;
};

// Exit codes of RunDesktop.
inline constexpr int kDesktopOk = 0;
inline constexpr int kDesktopFailed = 1;     // window, GL context or screenshot (logged)
inline constexpr int kDesktopNoDisplay = 2;  // nowhere to show a window (one line logged)

// The one line that says no window can open here and how to play without one, or an empty
// string when a window can open.
std::string NoDisplayMessage();

int RunDesktop(eng::World& world, eng::SceneRenderer& renderer, const DesktopOptions& options);

// The frame step's options for a front end run with `options`: the step drains the window's
// events itself unless the game reads them (attachInput without a scripted feed).
inline eng::FrameStepOptions StepOptions(const DesktopOptions& options) {
    eng::FrameStepOptions s;
    s.fixedFrameTime = options.fixedFrameTime;
    s.maxFrames = options.maxFrames;
    s.afterFrame = options.afterFrame;
    s.drainEvents = !options.attachInput || options.scriptedInput;
    return s;
}

}  // namespace plow
