#pragma once
// Ear clipping for the clip shapes' brush outlines. The outline is expected clockwise (x right,
// y up); only x and y of each vertex are used. Never fails: too few vertices give no triangles,
// and a wrongly wound or degenerate outline gives as many as the step budget allows.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct Triangulate {
    // Vertex indices, three per triangle.
    static std::vector<std::int32_t> Execute(const std::vector<eng::Vec3>& vertices);
    // The same into out (cleared first), so a per-frame caller can keep its buffer.
    static void Execute(const std::vector<eng::Vec3>& vertices, std::vector<std::uint32_t>& out);

    // Strictly inside: a point on an edge or a corner is not contained.
    static bool TriangleContainsPoint(eng::Vec2 A, eng::Vec2 B, eng::Vec2 C, eng::Vec2 P);
    static bool TriangleIsClockwise(eng::Vec2 A, eng::Vec2 B, eng::Vec2 C);
};

}  // namespace game
