#pragma once
// Vectors, quaternions and the handful of helpers the game uses. glm underneath.
// World axes: x right, y up, z forward. Angles in degrees unless a name says radians.
#define GLM_FORCE_XYZW_ONLY
#define GLM_ENABLE_EXPERIMENTAL
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Quat identity_rotation() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Euler angles in degrees, applied about z, then x, then y (so q = qy * qx * qz).
Quat euler_degrees(Vec3 degrees);
inline Quat euler_degrees(float x, float y, float z) {
    return euler_degrees(Vec3(x, y, z));
}
// The inverse of euler_degrees; each angle in [0, 360).
Vec3 to_euler_degrees(Quat q);
// Turns +z toward forward with up as the up hint; a zero forward gives the identity.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Rotation of angle degrees about axis.
Quat angle_axis(float degrees, Vec3 axis);

inline float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}
inline float length(Vec2 v) {
    return glm::length(v);
}
inline float length(Vec3 v) {
    return glm::length(v);
}
// Normalised copy, or zero for a (near) zero vector.
inline Vec3 normalized(Vec3 v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0.0f);
}
inline Vec2 normalized(Vec2 v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec2(0.0f);
}
// Signed angle in degrees from a to b about axis.
float signed_angle(Vec3 a, Vec3 b, Vec3 axis);

// An axis-aligned box: centre and size.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 size{0.0f};
    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
    bool contains(Vec3 p) const {
        Vec3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    bool intersects(const Bounds& o) const {
        Vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
};

// An RGBA colour with channels in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
};
inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace eng
