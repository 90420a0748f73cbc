/*
 * Runs the game in a desktop window. RunDesktop checks for a display, opens the window, then the
 * GL device, and lends the device to the renderer and the renderer to the world. The frame step
 * then drives the loop and calls back into WindowHost to show and pace each frame. The host's exit
 * code is read before it goes out of scope, and the borrowed pointers are cleared before the
 * device is released.
 */
#include "app/desktop/desktop_app.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/frame/frame_step.h"
#include "engine/input/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/world/world.h"
#include "platform/sdl_gl/frame_pacer.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/png_file.h"
#include "platform/sdl_gl/sdl_window.h"

namespace plow {

namespace {
// How often a hidden window looks for its way back (it wakes at once for an event).
constexpr double kHiddenWait = 0.1;

// The window under the frame step: swaps each frame, takes the screenshot, paces frames itself
// where the swap does not wait for the display.
class WindowHost final : public eng::FrameHost {
  public:
    WindowHost(eng::World& world, eng::SdlWindow& win, eng::GlDevice& device,
               const DesktopOptions& o)
        : world_(world), win_(win), device_(device), o_(o), pacer_(world.target_frame_rate) {}
    int code = kDesktopOk;

    eng::InputFeed* events() override { return &win_; }
    bool quit_requested() const override { return win_.quit_requested(); }
    bool hidden() const override { return win_.hidden(); }
    void wait_hidden(eng::Input& scratch) override { win_.wait_events(scratch, kHiddenWait); }
    Screen screen() override { return {win_.drawable_size(), win_.size()}; }
    bool present(int frames) override {
        // The picture is read before the swap, since the back buffer's contents are undefined
        // after it. A failed write also ends the run, but with kDesktopFailed.
        if (!o_.screenshotPath.empty() && frames >= o_.screenshotAfterFrames) {
            if (auto saved = eng::write_png(o_.screenshotPath, device_.read_back()); !saved) {
                eng::log::error(saved.error().message());
                code = kDesktopFailed;
            } else {
                eng::log::info("screenshot written to " + o_.screenshotPath);
            }
            return false;
        }
        win_.swap();
        return true;
    }
    void pace() override {
        // With vsync the swap already waits for the display, and with a fixed frame time the run
        // goes as fast as it can.
        if (win_.vsync() || o_.fixedFrameTime > 0.0f) return;
        // Read again each frame, so a change of the world's target rate takes effect at once.
        pacer_.set_rate(world_.target_frame_rate);
        const double sleep = pacer_.sleep_after_frame(eng::SecondsNow());
        if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }

  private:
    eng::World& world_;
    eng::SdlWindow& win_;
    eng::GlDevice& device_;
    const DesktopOptions& o_;
    eng::FramePacer pacer_;
};
}  // namespace

// Empty also when video fails for a reason other than a missing display: RunDesktop then goes on
// and lets the window's creation report the error, with kDesktopFailed instead of
// kDesktopNoDisplay.
std::string NoDisplayMessage() {
    auto video = eng::SdlWindow::open_video();
    if (video || !eng::SdlWindow::no_display(video.error())) return {};
    return video.error().expected + "; play without a window with: plowpark --headless --autoplay";
}

int RunDesktop(eng::World& world, eng::SceneRenderer& renderer, const DesktopOptions& o) {
    if (std::string line = NoDisplayMessage(); !line.empty()) {
        eng::log::error(line);
        return kDesktopNoDisplay;
    }
    eng::WindowSettings ws;
    ws.title = o.title;
    ws.width = o.width;
    ws.height = o.height;
    ws.fullscreen = o.fullscreen;
    ws.vsync = o.vsync;
    auto window = eng::SdlWindow::create(ws);
    if (!window) {
        eng::log::error(window.error().message());
        return kDesktopFailed;
    }
    if (!o.shadings) {
        eng::log::error("the window was given no shading library to draw with");
        return kDesktopFailed;
    }
    auto device = eng::GlDevice::create(*o.shadings);
    if (!device) {
        eng::log::error(device.error().message());
        return kDesktopFailed;
    }
    eng::SdlWindow& win = **window;
    int code = kDesktopOk;
    {
        world.build_info().graphics_device = (*device)->description();
        renderer.set_device(device->get());
        world.set_renderer(&renderer);
        // A script takes the window's place as the game's feed; StepOptions then has the step
        // drain the window's events.
        if (o.attachInput) o.attachInput(o.scriptedInput ? o.scriptedInput : &win);
        WindowHost host(world, win, **device, o);
        eng::FrameStep step(world, renderer, host, StepOptions(o));
        while (step()) {
        }
        code = host.code;
        if (win.quit_requested()) {
            // Closing the window is the application's last pause: what the scene keeps on a
            // pause (the player's switches) goes into the store before the file is written.
            world.set_application_paused(true);
            eng::SavePrefs(world);
        }
        // The input, the world and the renderer let go of the window, renderer and device before
        // the device is destroyed, so none keeps a dangling pointer.
        if (o.attachInput) o.attachInput(nullptr);
        world.set_renderer(nullptr);
        renderer.set_device(nullptr);
    }
    device->reset();
    return code;
}

}  // namespace plow
