#include "engine/render/line_renderer.h"

namespace eng {

void LineRenderer::set_position_count(int count) {
    points_.resize(count > 0 ? static_cast<std::size_t>(count) : 0u, Vec3(0.0f));
}

void LineRenderer::set_position(int index, Vec3 point) {
    if (index >= 0 && index < position_count()) points_[static_cast<std::size_t>(index)] = point;
}

Vec3 LineRenderer::get_position(int index) const {
    return index >= 0 && index < position_count() ? points_[static_cast<std::size_t>(index)]
                                                  : Vec3(0.0f);
}

void LineRenderer::set_positions(const Vec3* points, int count) {
    set_position_count(count);
    for (int i = 0; i < position_count(); ++i) points_[static_cast<std::size_t>(i)] = points[i];
}

}  // namespace eng
