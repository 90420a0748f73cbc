#include "app/desktop/desktop_app.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/time/world.h"
#include "platform/sdl_gl/frame_pacer.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/png_file.h"
#include "platform/sdl_gl/sdl_window.h"

namespace plow {

namespace {
double seconds_now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}
// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr double kMaxFrameTime = 0.25;
// How often a hidden window looks for its way back (it wakes at once for an event).
constexpr double kHiddenWait = 0.1;

void SavePrefs(eng::World& world) {
    if (auto* prefs = world.services().get<eng::Prefs>())
        if (auto saved = prefs->save(); !saved) eng::log::error(saved.error().message());
}

// From the minimise to the restore: one pause, the preferences saved, no frames, one resume.
// Returns false when the player quit meanwhile (no resume then).
bool StayPaused(eng::World& world, eng::SdlWindow& win, eng::Input& scratch) {
    world.set_application_paused(true);
    SavePrefs(world);
    while (win.hidden() && !win.quit_requested()) win.wait_events(scratch, kHiddenWait);
    if (win.quit_requested()) return false;
    world.set_application_paused(false);
    return true;
}
}  // namespace

std::string NoDisplayMessage() {
    auto video = eng::SdlWindow::open_video();
    if (video || !eng::SdlWindow::no_display(video.error())) return {};
    return video.error().expected + "; play without a window with: ./play --headless --autoplay";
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
    auto device = eng::GlDevice::create();
    if (!device) {
        eng::log::error(device.error().message());
        return kDesktopFailed;
    }
    eng::SdlWindow& win = **window;
    int code = kDesktopOk;
    {
        renderer.set_device(device->get());
        world.set_renderer(&renderer);
        if (o.attachInput) o.attachInput(o.scriptedInput ? o.scriptedInput : &win);
        // The window's events reach the game only when the game reads the window; otherwise
        // the loop drains them here.
        const bool drainWindow = !o.attachInput || o.scriptedInput;
        eng::Input ownInput;
        eng::FramePacer pacer(world.target_frame_rate);
        double previous = seconds_now();
        int frames = 0;
        while (!win.quit_requested()) {
            if (drainWindow) win.feed(ownInput, 0.0f);
            if (win.hidden()) {
                if (!StayPaused(world, win, ownInput)) break;
                previous = seconds_now();
                continue;
            }
            const double start = seconds_now();
            double dt = o.fixedFrameTime > 0.0f ? o.fixedFrameTime
                                                : std::min(start - previous, kMaxFrameTime);
            if (frames == 0 && o.fixedFrameTime <= 0.0f) dt = 1.0 / 60.0;
            previous = start;
            renderer.set_screen(win.drawable_size(), win.size());
            world.frame(static_cast<float>(dt));
            ++frames;
            if (o.afterFrame) o.afterFrame(frames);
            if (!o.screenshotPath.empty() && frames >= o.screenshotAfterFrames) {
                if (auto saved = eng::write_png(o.screenshotPath, (*device)->read_back()); !saved) {
                    eng::log::error(saved.error().message());
                    code = kDesktopFailed;
                } else {
                    eng::log::info("screenshot written to " + o.screenshotPath);
                }
                break;
            }
            win.swap();
            if (o.maxFrames > 0 && frames >= o.maxFrames) break;
            if (!win.vsync() && o.fixedFrameTime <= 0.0f) {
                pacer.set_rate(world.target_frame_rate);
                const double sleep = pacer.sleep_after_frame(seconds_now());
                if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
            }
        }
        if (win.quit_requested()) SavePrefs(world);
        if (o.attachInput) o.attachInput(nullptr);
        world.set_renderer(nullptr);
        renderer.set_device(nullptr);
    }
    device->reset();
    return code;
}

}  // namespace plow
