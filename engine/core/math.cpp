/*
 * Converts between Euler angles, directions and quaternions by way of glm, taking degrees from
 * callers and radians inside. euler_degrees() and to_euler_degrees() share the order qy * qx * qz;
 * a change to one needs the same change in the other.
 */
#include "engine/core/math.h"

namespace eng {

Quat euler_degrees(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle such as -1e-6 rounds to exactly 360 in the addition above; this brings
    // it to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 to_euler_degrees(Quat q) {
    // Rotation matrix of q = qy * qx * qz; read the angles back (YXZ convention).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would give NaN.
    sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90 the y and z turns share one axis, so z is set to 0 and y carries the
        // whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return identity_rotation();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right axis.
        r = glm::cross(Vec3(1, 0, 0), f);
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat angle_axis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * kDeg2Rad, normalized(axis));
}

float signed_angle(Vec3 a, Vec3 b, Vec3 axis) {
    Vec3 na = normalized(a), nb = normalized(b);
    float d = glm::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    float ang = std::acos(d) * kRad2Deg;
    float s = glm::dot(axis, glm::cross(na, nb));
    // About +y, from +z to +x gives 90 and from +x to +z gives -90.
    return s < 0.0f ? -ang : ang;
}

}  // namespace eng
