/*
 * Converts between world floats and the clipping library's integers, and provides the cross
 * products and line distances used with them. Conversion to integers truncates and clamps, so it
 * is defined for any input. A Line stores a unit normal (a, b) and an offset c, set up by its
 * constructors and read by GetDistance.
 */
#include "game/snow/vector_ex.h"

#include <cmath>

namespace game {

std::int64_t VectorEx::ToInt64(float worldValue) {
    const float scaled = worldValue * float2int64;
    if (std::isnan(scaled)) return 0;
    constexpr float limit = static_cast<float>(maxCoordinate);  // 2^60, exact in float
    // Infinities end here too, so the cast below only sees values that fit. For example, 1.5
    // becomes 150000 and -0.000015 becomes -1.
    if (scaled >= limit) return maxCoordinate;
    if (scaled <= -limit) return -maxCoordinate;
    return static_cast<std::int64_t>(scaled);  // truncates toward zero
}

IntPoint VectorEx::ToVector2i(eng::Vec2 p) {
    return IntPoint(ToInt64(p.x), ToInt64(p.y));
}

IntPoint VectorEx::ToVector2i(eng::Vec3 p) {
    return IntPoint(ToInt64(p.x), ToInt64(p.y));
}

// Above 2^24, about 167.8 world units, the cast to float rounds, so a round trip may not give back
// the same integer.
eng::Vec2 VectorEx::ToVector2f(IntPoint p) {
    return {static_cast<float>(p.X) / float2int64, static_cast<float>(p.Y) / float2int64};
}

eng::Vec3 VectorEx::ToVector3f(IntPoint p) {
    return {static_cast<float>(p.X) / float2int64, static_cast<float>(p.Y) / float2int64, 0.0f};
}

eng::Vec3 VectorEx::ToVector3f(eng::Vec2 p) {
    return {p.x, p.y, 0.0f};
}

float VectorEx::Cross(eng::Vec2 A, eng::Vec2 B) {
    return A.x * B.y - A.y * B.x;
}

// Turns A a quarter counter-clockwise and scales it by s: (1, 0) with s = 1 gives (0, 1).
eng::Vec2 VectorEx::Cross(eng::Vec2 A, float s) {
    return {-s * A.y, s * A.x};
}

// The points must differ, since the length divides. From (0, 0) to (0, 2), a = -1, b = 0, c = 0
// and the angle is 90 degrees.
VectorEx::Line::Line(eng::Vec2 p1, eng::Vec2 p2) {
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    a = -dy / length;
    b = dx / length;
    c = -(p1.x * a + p1.y * b);
    angle = std::atan2(-a, b) * 57.29578f;
}

VectorEx::Line::Line(IntPoint p1, IntPoint p2) {
    // Differences of in-range coordinates fit in 64 bits; the squares are summed in 128 bits so
    // that far-apart points cannot overflow, which gives the same value whenever 64 bits suffice.
    const std::int64_t dx = p2.X - p1.X;
    const std::int64_t dy = p2.Y - p1.Y;
    const __int128 squares = static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy;
    const float length = std::sqrt(static_cast<float>(squares));
    a = -static_cast<float>(dy) / length;
    b = static_cast<float>(dx) / length;
    c = -(static_cast<float>(p1.X) * a + static_cast<float>(p1.Y) * b);
    // The angle is not computed for integer points.
    angle = 0.0f;
}

float VectorEx::Line::GetDistance(eng::Vec2 p) const {
    // No division is needed because (a, b) has length 1.
    return std::fabs(a * p.x + b * p.y + c);
}

// For a line built from integer points the result is in integer units, 100000 to a world unit.
float VectorEx::Line::GetDistance(IntPoint p) const {
    return std::fabs(a * static_cast<float>(p.X) + b * static_cast<float>(p.Y) + c);
}

}  // namespace game
