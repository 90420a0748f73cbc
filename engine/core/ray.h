#pragma once
// A ray in world space: what cameras cast through the screen and what the physics queries take.
#include "engine/core/math.h"

namespace eng {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

}  // namespace eng
