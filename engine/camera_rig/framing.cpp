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
        need = std::max({need, std::fabs(c.y) / c.z, std::fabs(c.x) / (c.z * aspect)});
    }
    if (!any) return fallback;
    need *= 1.0f + std::max(0.0f, margin);
    const float degrees = 2.0f * std::atan(need) * kRad2Deg;
    return std::clamp(degrees, 1.0f, 170.0f);
}

FramedView fit_view(Vec3 position, Quat rotation, const Bounds& box, float aspect, float margin,
                    float top, float bottom, float fallback) {
    if (!(aspect > 0.0f)) return {fallback, 0.0f};
    top = std::max(0.0f, top);
    bottom = std::max(0.0f, bottom);
    if (top + bottom > 0.9f) top = bottom = 0.45f;
    const Quat to_camera = glm::inverse(rotation);
    const Vec3 lo = box.min(), hi = box.max();
    // Tangents of the corners' angles above the view axis, and the widest across it.
    float up = -1e30f, down = 1e30f, across = 0.0f;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vec3 c = to_camera * (corner - position);
        if (c.z <= 1e-4f) continue;
        any = true;
        up = std::max(up, c.y / c.z);
        down = std::min(down, c.y / c.z);
        across = std::max(across, std::fabs(c.x) / (c.z * aspect));
    }
    if (!any) return {fallback, 0.0f};
    // The band runs from -1 + 2 bottom to 1 - 2 top in half-screens.
    const float band = 2.0f * (1.0f - top - bottom);
    const float m = 1.0f + std::max(0.0f, margin);
    float t = std::max((up - down) * m / band, across * m);  // tan of the half vertical angle
    const float degrees = std::clamp(2.0f * std::atan(t) * kRad2Deg, 1.0f, 170.0f);
    t = std::tan(degrees * 0.5f * kDeg2Rad);
    return {degrees, (bottom - top) - (up + down) * 0.5f / t};
}

}  // namespace eng
