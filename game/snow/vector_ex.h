#pragma once
// Conversions between clip-plane coordinates (floats, world units) and the integer points of the
// polygon clipping library, plus the small 2D helpers the snow geometry shares.
#include <cstdint>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "engine/core/math.h"

namespace game {

using IntPoint = ClipperLib::IntPoint;  // 64-bit x and y
using Polygon = ClipperLib::Path;       // ordered integer points
using PolygonSet = ClipperLib::Paths;   // list of polygons

struct VectorEx {
    // One world unit is this many integer units.
    static constexpr float float2int64 = 100000.0f;
    // Integer coordinates are held within +-2^60: the clipping library accepts up to 2^62 and the
    // field subtracts its origin from every clip point, so two such values never overflow.
    static constexpr std::int64_t maxCoordinate = std::int64_t{1} << 60;

    // trunc(p * 100000) toward zero. NaN maps to 0 and values beyond the range saturate, so a
    // wild input point cannot reach an undefined float-to-integer conversion.
    static std::int64_t ToInt64(float worldValue);
    static IntPoint ToVector2i(eng::Vec2 p);
    static IntPoint ToVector2i(eng::Vec3 p);  // z ignored
    static eng::Vec2 ToVector2f(IntPoint p);
    static eng::Vec3 ToVector3f(IntPoint p);
    static eng::Vec3 ToVector3f(eng::Vec2 p);

    static float Cross(eng::Vec2 A, eng::Vec2 B);
    static eng::Vec2 Cross(eng::Vec2 A, float s);

    // A normalised line: (a, b) is the unit normal, so a*x + b*y + c is the signed distance.
    // Through two equal points the coefficients are not finite (NaN), and every distance
    // comparison against them is false.
    struct Line {
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        float angle = 0.0f;  // direction from p1 to p2 in degrees; 0 for the integer form

        Line() = default;
        Line(eng::Vec2 p1, eng::Vec2 p2);
        Line(IntPoint p1, IntPoint p2);
        float GetDistance(eng::Vec2 p) const;
        float GetDistance(IntPoint p) const;
    };
};

}  // namespace game
