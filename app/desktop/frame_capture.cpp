#include "app/desktop/frame_capture.h"

#include <algorithm>

#include "engine/render/scene_renderer.h"
#include "engine/world/world.h"
#include "game/content/game_content.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/sdl_window.h"

namespace plow {

eng::Result<std::vector<eng::RgbaImage>> CaptureFrames(eng::World& world,
                                                       eng::SceneRenderer& renderer,
                                                       const CaptureSettings& s) {
    eng::WindowSettings ws;
    ws.title = "Plowpark capture";
    ws.width = s.width;
    ws.height = s.height;
    ws.vsync = false;
    ws.resizable = false;
    auto window = eng::SdlWindow::create(ws);
    if (!window) return window.error();
    auto device = eng::GlDevice::create(game::SharedGameContent().shadings);
    if (!device) return device.error();
    std::vector<eng::RgbaImage> out;
    renderer.set_device(device->get());
    renderer.set_screen((*window)->drawable_size(), (*window)->size());
    world.set_renderer(&renderer);
    const int last = s.frames.empty() ? 0 : *std::max_element(s.frames.begin(), s.frames.end());
    for (int f = 1; f <= last; ++f) {
        world.frame(1.0f / 60.0f);
        if (std::find(s.frames.begin(), s.frames.end(), f) != s.frames.end())
            out.push_back((*device)->read_back());
        (*window)->swap();
    }
    world.set_renderer(nullptr);
    renderer.set_device(nullptr);
    return out;
}

}  // namespace plow
