/*
 * Finds where a ray first enters a vertical prism by treating the ground plane and the height
 * apart. Each shape helper turns the flattened ray into a Span, enter_prism intersects that with
 * the stretch inside the height range, and the later of the two entries is the hit and settles
 * whether the normal is a side's or a cap's. Flattened directions are not renormalised, so that
 * both stretches keep the 3D ray's own parameter and can be compared. Triangles and bounds are
 * tested directly in 3D without a Span.
 */
#include "engine/physics/prism_ray.h"

#include <algorithm>
#include <limits>

namespace eng {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The stretch of ray parameters over which the ray's shadow on the ground plane lies inside a
// convex planar shape, with the outward normal where it comes in.
struct Span {
    // The reversed infinities make a fresh Span empty and let a hull be grown from it with plain
    // min and max.
    float in = kInf, out = -kInf;
    Vec2 normal_in{0.0f};
    // Negated so that a NaN end counts as empty too.
    bool empty() const { return !(in <= out); }
};

Vec2 plane(Vec3 v) {
    return {v.x, v.z};
}

// Solves |m + t*d|^2 = r^2 with the middle coefficient halved. For o = (-3, 0), d = (1, 0), center
// (0, 0) and r = 1: a = 1, b = -3, c = 8, disc = 1, so the span is 2 to 4 and the normal (-1, 0).
Span circle_span(Vec2 o, Vec2 d, Vec2 center, float r) {
    Span s;
    Vec2 m = o - center;
    float a = glm::dot(d, d);
    float c = glm::dot(m, m) - r * r;
    if (a < 1e-12f) {  // a vertical ray: inside for all t or never
        if (c <= 0.0f) s.in = -kInf, s.out = kInf;
        return s;
    }
    float b = glm::dot(m, d);
    float disc = b * b - a * c;
    if (disc < 0.0f) return s;
    float root = std::sqrt(disc);
    s.in = (-b - root) / a;
    s.out = (-b + root) / a;
    s.normal_in = normalized(m + d * s.in);
    return s;
}

// Clips an unbounded span against one pair of parallel faces per axis; a miss shows as in > out,
// which empty() reports.
Span box_span(Vec2 o, Vec2 d, const PlaneBox& box) {
    Span s;
    s.in = -kInf;
    s.out = kInf;
    Vec2 axes[2] = {box.axis_x, Vec2(-box.axis_x.y, box.axis_x.x)};
    Vec2 m = o - box.center;
    for (int i = 0; i < 2; ++i) {
        float p = glm::dot(m, axes[i]);
        float v = glm::dot(d, axes[i]);
        float h = box.half[i];
        if (std::fabs(v) < 1e-12f) {
            // Dividing by a v this small is avoided: a ray parallel to these faces is either
            // between them throughout or misses the box.
            if (p < -h || p > h) return Span{};
            continue;
        }
        float t1 = (-h - p) / v, t2 = (h - p) / v;
        Vec2 n = v > 0.0f ? -axes[i] : axes[i];  // the face the ray comes through
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > s.in) s.in = t1, s.normal_in = n;
        s.out = std::min(s.out, t2);
    }
    return s;
}

Span capsule_span(Vec2 o, Vec2 d, const PlaneCapsule& c) {
    Vec2 along = c.b - c.a;
    float len = glm::length(along);
    if (len < 1e-6f) return circle_span(o, d, c.a, c.radius);
    // A capsule is convex, so its span is the hull of the spans of its core box and end discs.
    Vec2 axis_z = along / len;
    // The box's second axis is its first turned a quarter, which gives axis_z back, so half is
    // (radius, half the length). Its flat ends lie inside the discs, so a ray coming in over an
    // end crosses the disc first and gets the round normal.
    PlaneBox core{(c.a + c.b) * 0.5f, Vec2(axis_z.y, -axis_z.x), Vec2(c.radius, len * 0.5f)};
    Span parts[3] = {box_span(o, d, core), circle_span(o, d, c.a, c.radius),
                     circle_span(o, d, c.b, c.radius)};
    Span s;
    for (const Span& p : parts) {
        if (p.empty()) continue;
        if (p.in < s.in) s.in = p.in, s.normal_in = p.normal_in;
        s.out = std::max(s.out, p.out);
    }
    return s;
}

std::optional<RayEntry> enter_prism(const Ray& ray, float max_distance, const Span& span,
                                    HeightRange h) {
    if (span.empty()) return std::nullopt;
    float oy = ray.origin.y, dy = ray.direction.y;
    float y_in = -kInf, y_out = kInf;
    if (std::fabs(dy) < 1e-12f) {
        if (oy < h.min || oy > h.max) return std::nullopt;
    } else {
        y_in = (h.min - oy) / dy;
        y_out = (h.max - oy) / dy;
        if (y_in > y_out) std::swap(y_in, y_out);
    }
    float t_in = std::max(span.in, y_in);
    float t_out = std::min(span.out, y_out);
    // A negative entry means the ray starts inside or past the prism; starting exactly on the
    // surface still hits, at 0.
    if (!(t_in <= t_out) || t_in < 0.0f || t_in > max_distance) return std::nullopt;
    RayEntry e;
    e.distance = t_in;
    // The later entry is the face actually crossed, and a tie on the rim goes to the cap. From y =
    // 5 with dy = -1 and heights 0 to 1, y_in is 4: a span.in of 3 gives the top cap, one of 4.5 a
    // side.
    if (y_in >= span.in)
        e.normal = Vec3(0.0f, dy < 0.0f ? 1.0f : -1.0f, 0.0f);
    else
        e.normal = Vec3(span.normal_in.x, 0.0f, span.normal_in.y);
    return e;
}

}  // namespace

std::optional<RayEntry> ray_enter(const Ray& ray, float max_distance, const PlaneBox& box,
                                  HeightRange h) {
    return enter_prism(ray, max_distance, box_span(plane(ray.origin), plane(ray.direction), box),
                       h);
}

std::optional<RayEntry> ray_enter(const Ray& ray, float max_distance, const PlaneCircle& c,
                                  HeightRange h) {
    return enter_prism(ray, max_distance,
                       circle_span(plane(ray.origin), plane(ray.direction), c.center, c.radius), h);
}

std::optional<RayEntry> ray_enter(const Ray& ray, float max_distance, const PlaneCapsule& c,
                                  HeightRange h) {
    return enter_prism(ray, max_distance, capsule_span(plane(ray.origin), plane(ray.direction), c),
                       h);
}

// Möller-Trumbore: solves for the distance and the weights u (of v1) and v (of v2) together, v0
// having the rest, 1 - u - v. The sign of det is not tested, which is what lets both faces hit.
std::optional<RayEntry> ray_enter_triangle(const Ray& ray, float max_distance, Vec3 v0, Vec3 v1,
                                           Vec3 v2) {
    Vec3 e1 = v1 - v0, e2 = v2 - v0;
    Vec3 p = glm::cross(ray.direction, e2);
    float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-12f) return std::nullopt;  // parallel or degenerate
    float inv = 1.0f / det;
    Vec3 s = ray.origin - v0;
    float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(ray.direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    float t = glm::dot(e2, q) * inv;
    if (t < 0.0f || t > max_distance) return std::nullopt;
    Vec3 n = normalized(glm::cross(e1, e2));
    if (glm::dot(n, ray.direction) > 0.0f) n = -n;
    return RayEntry{t, n, Vec2(u, v)};
}

bool ray_meets_bounds(const Ray& ray, float max_distance, const Bounds& bounds) {
    Vec3 lo = bounds.min(), hi = bounds.max();
    // Starting from 0 rather than -infinity keeps an origin inside the box a hit and drops boxes
    // wholly behind the ray.
    float t_in = 0.0f, t_out = max_distance;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[i] || o > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        t_in = std::max(t_in, t1);
        t_out = std::min(t_out, t2);
        if (t_in > t_out) return false;
    }
    return true;
}

}  // namespace eng
