#pragma once
// A fixed clip polygon for cutting a grid directly: bounds from its points, and a block test that
// lets every block in range through (the grid's own range and clipping decide).
#include <algorithm>

#include "game/snow/clip_types.h"

namespace game::testing {

class PolygonClip : public IClip {
  public:
    explicit PolygonClip(std::vector<eng::Vec2> points) {
        for (eng::Vec2 p : points) polygon.push_back(VectorEx::ToVector2i(p));
        if (!points.empty()) {
            bounds.lowerPoint = bounds.upperPoint = points[0];
            for (eng::Vec2 p : points) {
                bounds.lowerPoint = glm::min(bounds.lowerPoint, p);
                bounds.upperPoint = glm::max(bounds.upperPoint, p);
            }
        }
    }
    // Clockwise square of half edge h around c.
    static PolygonClip Square(eng::Vec2 c, float h) {
        return PolygonClip(
            {{c.x - h, c.y - h}, {c.x - h, c.y + h}, {c.x + h, c.y + h}, {c.x + h, c.y - h}});
    }
    ClipBounds GetBounds() const override { return bounds; }
    const Polygon& GetVertices() const override { return polygon; }
    eng::MeshPtr GetMesh() const override { return nullptr; }
    bool CheckBlockOverlapping(eng::Vec2, float) const override { return overlapAll; }
    void Clip() override {}

    Polygon polygon;
    ClipBounds bounds;
    bool overlapAll = true;
};

// Net snow area of a polygon set in world units squared (holes count negative).
inline double AreaOf(const PolygonSet& set) {
    double a = 0.0;
    for (const Polygon& p : set) a += ClipperLib::Area(p);
    return a / (1e5 * 1e5);
}

}  // namespace game::testing
