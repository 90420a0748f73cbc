#pragma once
// Draws the interface canvases' quads with the GL device: world canvases with the level's camera,
// then screen canvases over everything, each in its sort order. A thin bridge until drawing
// takes the canvases' quads through its own overlay queue.
#include <vector>

#include "engine/core/math.h"
#include "platform/sdl_gl/gl_device.h"

namespace eng {
class EventSystem;
class UiMesh;
}  // namespace eng

namespace plow {

class UiOverlay {
  public:
    // Screen canvases lay out on a screen of `points` (the input's coordinates).
    void set_screen(eng::EventSystem& events, eng::Vec2 points);
    void draw_world(eng::GlDevice& device, const eng::EventSystem& events,
                    const eng::Mat4& view_projection);
    void draw_screen(eng::GlDevice& device, const eng::EventSystem& events, eng::Vec2 points);

  private:
    void draw_mesh(eng::GlDevice& device, const eng::UiMesh& mesh);
    std::vector<eng::ColorVertex> buffer_;
    std::vector<const eng::UiMesh*> order_;
};

}  // namespace plow
