/*
 * Keeps a list of points and, on submit, turns each neighbouring pair into a quad of two triangles
 * that faces the eye.
 */
#include "engine/render/line_renderer.h"

#include "engine/render/scene_renderer.h"
#include "engine/scene/transform.h"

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
    // A negative count empties the list, and points is then not read; otherwise it must hold count
    // entries.
    set_position_count(count);
    for (int i = 0; i < position_count(); ++i) points_[static_cast<std::size_t>(i)] = points[i];
}

void LineRenderer::submit(DrawListBuilder& out) {
    if (points_.size() < 2) return;
    const Mat4 m = use_world_space ? Mat4(1.0f) : transform().local_to_world();
    const Vec3 eye = out.list().eye;
    const Vec3 mid = Vec3(m * Vec4(points_[points_.size() / 2], 1.0f));
    // Each segment takes six vertices, so 3 points need 12, exactly what the loop below fills.
    std::span<Vertex> v = out.add_vertices(*this, (points_.size() - 1) * 6, material, mid);
    if (v.empty()) return;
    std::size_t k = 0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const Vec3 a = Vec3(m * Vec4(points_[i - 1], 1.0f)), b = Vec3(m * Vec4(points_[i], 1.0f));
        // The cross product is perpendicular to both the segment and the line to the eye, which
        // turns the ribbon's face to the camera.
        Vec3 side = glm::cross(b - a, eye - (a + b) * 0.5f);
        const float len = length(side);
        // A segment with no length, or pointing straight at the eye, has no usable side; it
        // collapses to zero width but still fills its six vertices.
        side = len > 1e-6f ? side * (width * 0.5f / len) : Vec3(0.0f);
        const Vertex q[4] = {{a - side, {0, 1, 0}, color, {0, -1}},
                             {a + side, {0, 1, 0}, color, {0, 1}},
                             {b + side, {0, 1, 0}, color, {1, 1}},
                             {b - side, {0, 1, 0}, color, {1, -1}}};
        for (int idx : {0, 1, 2, 0, 2, 3}) v[k++] = q[idx];
    }
}

}  // namespace eng
