#pragma once
// What an interface canvas hands to drawing: screen-space (or canvas-space, for a world canvas)
// triangles, six vertices a quad, in runs that share one texture and one material. The storage is
// kept between frames (clear() keeps the capacity), so a steady frame allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace eng {

struct UiVertex {
    Vec2 position{0.0f};  // pixels (screen canvas, origin bottom-left, y up) or canvas units
    Vec2 uv{0.0f};
    Color color = Color::white();
};

// Vertices [first, first + count) drawn with one texture and one material.
struct UiBatch {
    TexturePtr texture;
    MaterialPtr material;  // null: the canvas's own interface material
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

class UiMesh {
  public:
    void clear();
    // The material the quads that follow draw with (null: the canvas's own). The texture of each
    // quad stands in for the material's "_MainTex".
    void set_material(const MaterialPtr& material) { material_ = material; }
    // An axis-aligned quad from lo to hi with texture coordinates uv_lo .. uv_hi.
    void quad(const TexturePtr& texture, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi, Color color);
    // Any four corners, counter-clockwise from the bottom-left, each with its texture coordinate.
    void quad(const TexturePtr& texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4],
              Color color);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    std::size_t quad_count() const { return vertices_.size() / 6; }
    bool empty() const { return vertices_.empty(); }

    // Canvas units to world space for a world canvas; identity for a screen canvas (pixels).
    Mat4 model{1.0f};
    bool world_space = false;

  private:
    void begin(const TexturePtr& texture);
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    MaterialPtr material_;
};

// A 4 x 4 opaque white texture: untextured shapes sample it, so every quad draws the same way.
const TexturePtr& ui_white_texture();

}  // namespace eng
