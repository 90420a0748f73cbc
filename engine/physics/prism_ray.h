#pragma once
// Ray entry into the shapes the physics world holds: vertical prisms (a convex planar shape on the
// ground plane extruded over a height range) and triangles. Plane coordinates are world (x, z).
// A ray that starts inside a prism does not hit it, as with solver ray casts.
#include <optional>

#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace eng {

struct RayEntry {
    float distance = 0.0f;   // along the ray, >= 0
    Vec3 normal{0.0f};       // unit, facing the ray
    Vec2 barycentric{0.0f};  // triangles: weights of the second and third corner
};

// The planar part of a prism, in plane coordinates.
struct PlaneBox {
    Vec2 center{0.0f};
    Vec2 axis_x{1.0f, 0.0f};  // unit; local +z is (-axis_x.y, axis_x.x) in plane coordinates
    Vec2 half{0.5f};
};
struct PlaneCircle {
    Vec2 center{0.0f};
    float radius = 0.5f;
};
struct PlaneCapsule {
    Vec2 a{0.0f}, b{0.0f};  // the core segment's ends
    float radius = 0.5f;
};

struct HeightRange {
    float min = 0.0f, max = 1.0f;
};

std::optional<RayEntry> ray_enter(const Ray& ray, float max_distance, const PlaneBox& box,
                                  HeightRange h);
std::optional<RayEntry> ray_enter(const Ray& ray, float max_distance, const PlaneCircle& c,
                                  HeightRange h);
std::optional<RayEntry> ray_enter(const Ray& ray, float max_distance, const PlaneCapsule& c,
                                  HeightRange h);
// Either face of the triangle; the normal is turned to face the ray.
std::optional<RayEntry> ray_enter_triangle(const Ray& ray, float max_distance, Vec3 v0, Vec3 v1,
                                           Vec3 v2);
// Whether the ray meets the box within max_distance (also when it starts inside).
bool ray_meets_bounds(const Ray& ray, float max_distance, const Bounds& bounds);

}  // namespace eng
