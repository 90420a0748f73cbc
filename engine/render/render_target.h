#pragma once
// A render target: a texture that meshes are drawn into (Graphics::draw_mesh_now). It is a CPU
// image like every texture, so painting works headless and tests read its pixels; each draw marks
// it for upload. It has no depth buffer: nothing drawn into it is depth tested, so clearing its
// colour leaves no depth behind to keep or lose.
#include <memory>

#include "engine/render/texture.h"

namespace eng {

class RenderTarget : public Texture {
  public:
    RenderTarget(int width, int height, TextureFormat format = TextureFormat::Rgba8)
        : Texture(width, height, format, Color::clear()) {}

    // Sets every pixel's colour to c.
    void clear(Color c) {
        fill(c);
        apply();
    }
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace eng
