/*
 * Projects a box's eight corners into camera space and works with tangents, where a corner's
 * offset divided by its depth says how wide the view must open to reach it. Horizontal tangents
 * are divided by the aspect so that both axes compare as one vertical half angle. fit_vertical_fov
 * keeps the view axis centred; fit_view also returns a lens shift, which lets it use the box's
 * full extent instead of its farthest side.
 */
#include "engine/camera_rig/framing.h"

#include <algorithm>
#include <cmath>

namespace eng {

float fit_vertical_fov(Vec3 position, Quat rotation, const Bounds& box, float aspect, float margin,
                       float fallback) {
    // Written as a negation so that a NaN aspect also takes the fallback.
    if (!(aspect > 0.0f)) return fallback;
    const Quat to_camera = glm::inverse(rotation);
    const Vec3 lo = box.min(), hi = box.max();
    float need = 0.0f;  // tan of the half vertical angle
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the low or high side on x, y and z, which visits each
        // corner once.
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vec3 c = to_camera * (corner - position);
        if (c.z <= 1e-4f) continue;
        any = true;
        // With an aspect of 2, a corner at (4, 1, 4) needs 1/4 vertically and 4/8 horizontally, so
        // 0.5 wins, about 53 degrees.
        need = std::max({need, std::fabs(c.y) / c.z, std::fabs(c.x) / (c.z * aspect)});
    }
    if (!any) return fallback;
    need *= 1.0f + std::max(0.0f, margin);
    const float degrees = 2.0f * std::atan(need) * kRad2Deg;
    return std::clamp(degrees, 1.0f, 170.0f);
}

FramedView fit_view(Vec3 position, Quat rotation, const Bounds& box, float aspect, float margin,
                    ClearEdges clear, float fallback) {
    if (!(aspect > 0.0f)) return {fallback, 0.0f, 0.0f};
    auto fractions = [](float& a, float& b) {
        a = std::max(0.0f, a);
        b = std::max(0.0f, b);
        // Edges that would leave under a tenth of the screen are replaced by 0.45 each, which
        // keeps the band's size above 0 for the divisions below.
        if (a + b > 0.9f) a = b = 0.45f;
    };
    fractions(clear.top, clear.bottom);
    fractions(clear.left, clear.right);
    const bool sides = clear.left > 0.0f || clear.right > 0.0f;
    const Quat to_camera = glm::inverse(rotation);
    const Vec3 lo = box.min(), hi = box.max();
    // Tangents of the corners' angles above the view axis and beside it (the latter scaled by
    // the aspect), and the widest beside it.
    float up = -1e30f, down = 1e30f, east = -1e30f, west = 1e30f, across = 0.0f;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vec3 c = to_camera * (corner - position);
        if (c.z <= 1e-4f) continue;
        any = true;
        up = std::max(up, c.y / c.z);
        down = std::min(down, c.y / c.z);
        east = std::max(east, c.x / (c.z * aspect));
        west = std::min(west, c.x / (c.z * aspect));
        across = std::max(across, std::fabs(c.x) / (c.z * aspect));
    }
    if (!any) return {fallback, 0.0f, 0.0f};
    // The bands run from -1 + 2 bottom to 1 - 2 top (and -1 + 2 left to 1 - 2 right) in
    // half-screens.
    const float band = 2.0f * (1.0f - clear.top - clear.bottom);
    const float width = 2.0f * (1.0f - clear.left - clear.right);
    const float m = 1.0f + std::max(0.0f, margin);
    // Without a sideways shift the view is symmetric, so the farther side alone decides; with one,
    // only the box's total width matters.
    const float wide = sides ? (east - west) * m / width : across * m;
    float t = std::max((up - down) * m / band, wide);  // tan of the half vertical angle
    const float degrees = std::clamp(2.0f * std::atan(t) * kRad2Deg, 1.0f, 170.0f);
    // The shift must match the angle really used, so t is taken again after clamping; the 1 degree
    // minimum also keeps it above 0.
    t = std::tan(degrees * 0.5f * kDeg2Rad);
    const float shift_x = sides ? (clear.left - clear.right) - (east + west) * 0.5f / t : 0.0f;
    // Band centre minus box centre, in half-screens. With top 0.2, up 0.5, down -0.3 and no
    // margin, t is 0.8 / 1.6 = 0.5 and the shift -0.2 - 0.2 = -0.4, putting the box between -1 and
    // 0.6.
    return {degrees, (clear.bottom - clear.top) - (up + down) * 0.5f / t, shift_x};
}

}  // namespace eng
