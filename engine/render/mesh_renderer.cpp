#include "engine/render/mesh_renderer.h"

namespace eng {

const MaterialPtr& MeshRenderer::material() {
    if (!own_ && shared_) own_ = instantiate_material(*shared_);
    return own_;
}

}  // namespace eng
