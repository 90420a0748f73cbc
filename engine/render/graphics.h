#pragma once
// Immediate-mode drawing into render targets: the active target, clearing it, and drawing a mesh
// at once with one pass of a material. The world holds one Graphics as a service; code that paints
// (the snow face) reaches it there. With no active target (the screen) draws are dropped: the
// screen is drawn by the renderer each frame, not by immediate draws.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"

namespace eng {

class Graphics {
  public:
    // The target draws and clears go to; null is the screen.
    const RenderTargetPtr& active_target() const { return active_; }
    void set_active_target(RenderTargetPtr target) { active_ = std::move(target); }

    // Sets the active target's colour to c.
    void clear_color(Color c);
    // Rasterises mesh (its vertices taken through transform) into the active target with pass
    // `pass` of material. A pass the material's shader does not have draws nothing and returns
    // false. Returns whether the draw was made.
    bool draw_mesh_now(const Mesh& mesh, const Mat4& transform, const Material& material, int pass);

    // Immediate draws made so far.
    std::uint64_t draw_count() const { return draws_; }

  private:
    RenderTargetPtr active_;
    std::uint64_t draws_ = 0;
};

}  // namespace eng
