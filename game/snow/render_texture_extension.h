#pragma once
// Read-back of a render target into an ordinary texture.
#include "engine/render/render_target.h"
#include "engine/render/texture.h"

namespace game {

class RenderTextureExtension {
  public:
    // A new alpha-only texture of rt's size holding rt's alpha, marked for upload; null for a null
    // rt. Reading a CPU target needs no activation, so the active render target is left alone.
    static eng::TexturePtr ToTexture2D(const eng::RenderTargetPtr& rt);
};

}  // namespace game
