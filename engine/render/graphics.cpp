/*
 * Passes clears and mesh draws on to the active target, and drops both without one.
 */
#include "engine/render/graphics.h"

#include "engine/render/rasterizer.h"

namespace eng {

void Graphics::clear_color(Color c) {
    if (active_) active_->clear(c);
}

bool Graphics::draw_mesh_now(const Mesh& mesh, const Mat4& transform, const Material& material,
                             int pass) {
    const ShaderPass* p = material.pass(pass);
    // Returning here leaves draw_count() unchanged for dropped draws.
    if (!p || !active_) return false;
    rasterize(*active_, mesh, transform, material, *p);
    ++draws_;
    return true;
}

}  // namespace eng
