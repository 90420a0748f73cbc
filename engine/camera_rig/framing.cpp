/*
 * Turns the box's eight corners into camera space and keeps the largest half-angle tangent that
 * one of them needs.
 */
#include "engine/camera_rig/framing.h"

#include <algorithm>
#include <cmath>

namespace eng {

float fit_vertical_fov(Vec3 position, Quat rotation, const Bounds& box, float aspect, float margin,
                       float fallback) {
    if (!(aspect > 0.0f)) return fallback;
    const Quat to_camera = glm::inverse(rotation);
    const Vec3 lo = box.min(), hi = box.max();
    float need = 0.0f;  // tan of the half vertical angle
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vec3 c = to_camera * (corner - position);
        if (c.z <= 1e-4f) continue;
        any = true;
        // With aspect 2, a corner at (4, 1, 10) needs 0.1 vertically and 4 / 20 = 0.2
        // horizontally; 0.2 wins, about 22.6 degrees before margin.
        need = std::max({need, std::fabs(c.y) / c.z, std::fabs(c.x) / (c.z * aspect)});
    }
    if (!any) return fallback;
    need *= 1.0f + std::max(0.0f, margin);
    const float degrees = 2.0f * std::atan(need) * kRad2Deg;
    return std::clamp(degrees, 1.0f, 170.0f);
}

}  // namespace eng
