#pragma once
// A sprite: a region of a texture with its size in pixels and, for nine-slice drawing, the widths
// of its fixed borders. The interface's sprites are painted in code (sprite_factory.h).
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

struct Sprite {
    std::string name;
    TexturePtr texture;
    Vec2 uv_min{0.0f};
    Vec2 uv_max{1.0f};
    Vec2 size{0.0f};    // native size in pixels (canvas units at scale 1)
    Vec4 border{0.0f};  // left, bottom, right, top, pixels; kept unscaled when sliced
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace eng
