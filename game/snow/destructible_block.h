#pragma once
// One square of the snow field: the snow left in it as integer polygons (field integer space,
// as the clipping library returned them) and the vertical wall band around them (visual space).
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "game/snow/vector_ex.h"

namespace game {

class DestructibleBlock {
  public:
    PolygonSet polygons;
    std::vector<eng::Vec3> subVertices;
    std::vector<eng::Vec2> subTexCoords;
    std::vector<eng::Vec3> subNormals;
    std::vector<std::int32_t> subTriangles;  // index this block's own vertices

    // Takes the polygons and rebuilds the walls: per point a bottom vertex at z = 0 and a top one
    // at z = depth, and a quad to the next point, the last point closing back to the first.
    void UpdateSubEdgeMesh(PolygonSet&& inPolygons, float depth);
};

}  // namespace game
