#include "app/desktop/desktop_app.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/input/input.h"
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
}  // namespace

int RunDesktop(eng::World& world, eng::SceneRenderer& renderer, const DesktopOptions& o) {
    eng::WindowSettings ws;
    ws.title = o.title;
    ws.width = o.width;
    ws.height = o.height;
    ws.fullscreen = o.fullscreen;
    ws.vsync = o.vsync;
    auto window = eng::SdlWindow::create(ws);
    if (!window) {
        eng::log::error(window.error().message());
        return 1;
    }
    auto device = eng::GlDevice::create();
    if (!device) {
        eng::log::error(device.error().message());
        return 1;
    }
    eng::SdlWindow& win = **window;
    int code = 0;
    {
        renderer.set_device(device->get());
        world.set_renderer(&renderer);
        if (o.attachInput) o.attachInput(&win);
        eng::Input own_input;  // drained when nobody else reads the window's events
        eng::FramePacer pacer(world.target_frame_rate);
        double previous = seconds_now();
        int frames = 0;
        while (!win.quit_requested()) {
            const double start = seconds_now();
            double dt = o.fixedFrameTime > 0.0f ? o.fixedFrameTime
                                                : std::min(start - previous, kMaxFrameTime);
            if (frames == 0 && o.fixedFrameTime <= 0.0f) dt = 1.0 / 60.0;
            previous = start;
            if (!o.attachInput) win.feed(own_input, 0.0f);
            renderer.set_screen(win.drawable_size(), win.size());
            world.frame(static_cast<float>(dt));
            ++frames;
            if (!o.screenshotPath.empty() && frames >= o.screenshotAfterFrames) {
                if (auto saved = eng::write_png(o.screenshotPath, (*device)->read_back()); !saved) {
                    eng::log::error(saved.error().message());
                    code = 1;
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
        if (o.attachInput) o.attachInput(nullptr);
        world.set_renderer(nullptr);
        renderer.set_device(nullptr);
    }
    device->reset();
    return code;
}

}  // namespace plow
