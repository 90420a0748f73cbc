/*
 * Keeps shading models in registration order, so an id minus kFirstRegisteredShading is the index.
 */
#include "engine/render/shading.h"

namespace eng {

bool ShadingLibrary::add(Shading id, ShadingModel model) {
    if (id != registered_shading(static_cast<std::uint16_t>(models_.size()))) return false;
    models_.push_back(std::move(model));
    return true;
}

// The pointer holds only until the next add(), which may reallocate the vector.
const ShadingModel* ShadingLibrary::find(Shading id) const {
    const auto i = static_cast<std::size_t>(id);
    // Testing for engine ids first keeps the unsigned subtraction from wrapping.
    if (i < kFirstRegisteredShading || i - kFirstRegisteredShading >= models_.size())
        return nullptr;
    return &models_[i - kFirstRegisteredShading];
}

}  // namespace eng
