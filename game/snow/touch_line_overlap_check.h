#pragma once
// The line a swept clip travels along, with the widening factor its cheap block test uses.
#include "engine/core/math.h"

namespace game {

struct TouchLineOverlapCheck {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float angle = 0.0f;     // direction from p1 to p2, degrees
    float dividend = 0.0f;  // a block's edge is divided by it before the distance test

    TouchLineOverlapCheck() = default;
    // From the previous point p1 to the current point p2. Two equal (or non-finite) points have
    // no direction; they give the line through p1 along +x, so a sweep of zero length behaves as
    // a circle at p1 instead of handing NaN coordinates to the clipping.
    TouchLineOverlapCheck(eng::Vec2 p1, eng::Vec2 p2);
    // Distance of p from the infinite line.
    float GetDistance(eng::Vec2 p) const;
};

}  // namespace game
