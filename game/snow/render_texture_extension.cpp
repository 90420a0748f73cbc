/*
 * Copies a render target's alpha into a newly made texture, so later painting on the target leaves
 * that copy unchanged.
 */
#include "game/snow/render_texture_extension.h"

#include <memory>

namespace game {

eng::TexturePtr RenderTextureExtension::ToTexture2D(const eng::RenderTargetPtr& rt) {
    if (!rt) return nullptr;
    auto tex =
        std::make_shared<eng::Texture>(rt->width(), rt->height(), eng::TextureFormat::Alpha8);
    tex->read_pixels(*rt, 0, 0, rt->width(), rt->height(), 0, 0);
    tex->apply();
    return tex;
}

}  // namespace game
