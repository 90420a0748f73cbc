/*
 * Collects quads as triangle vertices grouped into batches; both quad overloads go through begin,
 * which picks the batch.
 */
#include "engine/ui/ui_mesh.h"

namespace eng {

void UiMesh::clear() {
    vertices_.clear();
    batches_.clear();
    material_.reset();
}

// Must run before the vertices are pushed, since a new batch takes its first index from the
// current size. Comparing with the last batch alone keeps the drawing order: textures A, B, A give
// three batches.
void UiMesh::begin(const TexturePtr& texture) {
    if (batches_.empty() || batches_.back().texture != texture ||
        batches_.back().material != material_)
        batches_.push_back({texture, material_, static_cast<std::uint32_t>(vertices_.size()), 0});
    batches_.back().count += 6;
}

void UiMesh::quad(const TexturePtr& texture, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi,
                  Color color) {
    const Vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const Vec2 uvs[4] = {uv_lo, {uv_hi.x, uv_lo.y}, uv_hi, {uv_lo.x, uv_hi.y}};
    quad(texture, corners, uvs, color);
}

void UiMesh::quad(const TexturePtr& texture, const Vec2 (&c)[4], const Vec2 (&uv)[4], Color color) {
    begin(texture);
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({c[i], uv[i], color});
}

const TexturePtr& ui_white_texture() {
    static const TexturePtr white = [] {
        auto t = std::make_shared<Texture>(4, 4, TextureFormat::Rgba8, Color::white());
        t->name = "UiWhite";
        return t;
    }();
    return white;
}

}  // namespace eng
