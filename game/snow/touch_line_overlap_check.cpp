/*
 * Builds the normalised line a*x + b*y + c = 0 through two points, so that a distance is one plain
 * sum, and a block-edge divisor that varies with the line's slope.
 */
#include "game/snow/touch_line_overlap_check.h"

#include <cmath>

namespace game {
namespace {

// dx / dy < 0, spelled without dividing: a zero dy counts as an infinity of dx's sign.
bool quotient_negative(float dx, float dy) {
    if (dy == 0.0f) return dx < 0.0f;
    if (dx == 0.0f) return false;
    return (dx < 0.0f) != (dy < 0.0f);
}

}  // namespace

TouchLineOverlapCheck::TouchLineOverlapCheck(eng::Vec2 p1, eng::Vec2 p2) {
    float dx = p2.x - p1.x;
    float dy = p2.y - p1.y;
    float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        dx = 1.0f;
        dy = 0.0f;
        length = 1.0f;
    }
    a = -dy / length;
    b = dx / length;
    c = -(p1.x * a + p1.y * b);
    angle = std::atan2(-a, b) * 57.29578f;
    // Diagonals of either slope give the largest factor: direction (1, 1) has angle 45, phi -45
    // and dividend 0.714, while (1, 0) gives about 0.505.
    const float phi = quotient_negative(dx, dy) ? angle : -angle;
    dividend = std::fabs(std::cos((phi + 45.0f) * 0.017453292f) * 0.71428573f);
}

float TouchLineOverlapCheck::GetDistance(eng::Vec2 p) const {
    return std::fabs(a * p.x + b * p.y + c);
}

}  // namespace game
