#include "app/desktop/frame_capture.h"

#include <algorithm>

#include "engine/frame/frame_step.h"
#include "engine/render/scene_renderer.h"
#include "engine/world/world.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/sdl_window.h"

namespace plow {

namespace {

// The capture window under the frame step: reads back the frames asked for, swaps every frame
// and ends the run after the last one. Its events are left alone, as a capture reads none.
class CaptureHost final : public eng::FrameHost {
  public:
    CaptureHost(eng::SdlWindow& win, eng::GlDevice& device, const std::vector<int>& frames,
                std::vector<eng::RgbaImage>& out)
        : win_(win), device_(device), frames_(frames), out_(out) {
        last_ = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    }
    int last() const { return last_; }
    Screen screen() override { return {win_.drawable_size(), win_.size()}; }
    bool present(int frame) override {
        if (std::find(frames_.begin(), frames_.end(), frame) != frames_.end())
            out_.push_back(device_.read_back());
        win_.swap();
        return frame < last_;
    }

  private:
    eng::SdlWindow& win_;
    eng::GlDevice& device_;
    const std::vector<int>& frames_;
    std::vector<eng::RgbaImage>& out_;
    int last_ = 0;
};

}  // namespace

eng::Result<std::vector<eng::RgbaImage>> CaptureFrames(eng::World& world,
                                                       eng::SceneRenderer& renderer,
                                                       const CaptureSettings& s) {
    if (!s.shadings) return eng::Error{{}, {}, "a capture given no shading library to draw with"};
    eng::WindowSettings ws;
    ws.title = "Plowpark capture";
    ws.width = s.width;
    ws.height = s.height;
    ws.vsync = false;
    ws.resizable = false;
    // Fixed, whatever renders: the pictures stay the same from run to run and machine to machine.
    ws.multisampling = eng::Multisampling::Four;
    auto window = eng::SdlWindow::create(ws);
    if (!window) return window.error();
    auto device = eng::GlDevice::create(*s.shadings);
    if (!device) return device.error();
    std::vector<eng::RgbaImage> out;
    world.build_info().graphics_device = (*device)->description();
    renderer.set_device(device->get());
    renderer.set_screen((*window)->drawable_size(), (*window)->size());
    world.set_renderer(&renderer);
    CaptureHost host(**window, **device, s.frames, out);
    eng::FrameStepOptions o;
    o.fixedFrameTime = 1.0f / 60.0f;
    o.drainEvents = false;
    eng::FrameStep step(world, renderer, host, o);
    if (host.last() > 0)
        while (step()) {
        }
    world.set_renderer(nullptr);
    renderer.set_device(nullptr);
    return out;
}

}  // namespace plow
