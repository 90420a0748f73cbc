#pragma once
// Painting sprites in code: a shape is a signed distance in pixels (negative inside), and paint()
// turns it into a white sprite with soft edges that images tint. The distance functions below
// combine into icons, panels and the game's own drawings.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace eng::sprites {

using Shape = std::function<float(Vec2)>;

// A new w x h sprite of the shape; `border` is its nine-slice border (left, bottom, right, top).
SpritePtr paint(std::string name, int w, int h, const Shape& shape, Vec4 border = Vec4(0.0f));

float round_box(Vec2 p, Vec2 c, Vec2 half, float r);
float circle(Vec2 p, Vec2 c, float r);
float segment(Vec2 p, Vec2 a, Vec2 b, float width);
// A convex polygon given counter-clockwise: the largest distance past any edge.
float convex(Vec2 p, std::initializer_list<Vec2> pts);
float unite(float a, float b);
// The band of `width` just inside the shape's edge.
float outline(float d, float width);

// Drawings the game registers by name, each painting a sprite of the size asked for.
class SpriteDrawings {
  public:
    using Drawing = std::function<SpritePtr(int width, int height)>;
    // False (and nothing registered) for an empty or taken name or an empty drawing.
    bool add(std::string name, Drawing drawing);
    // A new sprite of the named drawing; null for an unknown name.
    SpritePtr draw(std::string_view name, int width, int height) const;

  private:
    std::vector<std::pair<std::string, Drawing>> drawings_;
};

}  // namespace eng::sprites
