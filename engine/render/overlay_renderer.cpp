/*
 * Gathers screen triangles into batches by material and copies them into the draw list on each
 * submit. The first used_ entries of batches_ are live; those after it are emptied leftovers whose
 * vertex storage add() reuses.
 */
#include "engine/render/overlay_renderer.h"

#include <algorithm>

#include "engine/render/scene_renderer.h"

namespace eng {

void OverlayRenderer::clear() {
    for (std::size_t i = 0; i < used_; ++i) batches_[i].vertices.clear();
    used_ = 0;
}

void OverlayRenderer::add(std::span<const Vertex> triangles, const MaterialPtr& material) {
    // Drops a trailing partial triangle: 8 vertices keep 6, and 2 add nothing.
    const std::size_t n = triangles.size() - triangles.size() % 3;
    if (n == 0) return;
    // Only the last batch is compared, since joining an earlier one would change the drawing
    // order: materials A, B, A make three batches.
    if (used_ == 0 || batches_[used_ - 1].material != material) {
        if (used_ == batches_.size()) batches_.emplace_back();
        batches_[used_].material = material;
        batches_[used_].vertices.clear();
        ++used_;
    }
    auto& v = batches_[used_ - 1].vertices;
    v.insert(v.end(), triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(n));
}

std::size_t OverlayRenderer::vertex_count() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < used_; ++i) n += batches_[i].vertices.size();
    return n;
}

void OverlayRenderer::submit(DrawListBuilder& out) {
    for (std::size_t i = 0; i < used_; ++i) {
        const Batch& b = batches_[i];
        std::span<Vertex> dst = out.add_overlay(*this, b.vertices.size(), b.material, sort_order);
        std::copy(b.vertices.begin(), b.vertices.end(), dst.begin());
    }
}

}  // namespace eng
