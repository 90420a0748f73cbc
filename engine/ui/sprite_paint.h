#pragma once
// Painting sprites in code: a shape is a signed distance in pixels (negative inside), and paint()
// turns it into a white sprite with soft edges that images tint. The distance functions below
// combine into icons, panels and the game's own drawings.
#include <cstdint>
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

// Painting is most of what building an interface costs, so a sprite is painted once per process
// for its key (engine/core/shared_assets.h) and kept as a master that nothing draws. Every call
// gets a sprite of its own over the master's pixels (a texture copies on write): textures, and
// what a graphics device makes of them, stay with the world that asked, never shared. With
// sharing off every call paints.
SpritePtr SharedSprite(const std::string& key, const std::function<SpritePtr()>& paint);
// A sprite of its own over the master's pixels.
SpritePtr CopyOf(const SpritePtr& master);

// Drawings the game registers by name, each painting a sprite of the size asked for.
class SpriteDrawings {
  public:
    using Drawing = std::function<SpritePtr(int width, int height)>;
    // False (and nothing registered) for an empty or taken name or an empty drawing.
    bool add(std::string name, Drawing drawing);
    // A new sprite of the named drawing; null for an unknown name. Each drawing paints once per
    // process for a size (SharedSprite): a drawing must paint the same for the same size.
    SpritePtr draw(std::string_view name, int width, int height) const;

  private:
    std::vector<std::pair<std::string, Drawing>> drawings_;
    // Names this set's drawings apart from another set's of the same names; a copy keeps it.
    std::uint64_t id_ = next_id();
    static std::uint64_t next_id();
};

}  // namespace eng::sprites
