/*
 * Shoots single rays at single shapes and checks the entry distance, the normal of the face that
 * was met and the cases that must miss. Boxes, circles and capsules are outlines in the ground
 * plane, given as x and z, and a height range turns them into upright prisms, so a ray may enter
 * through a side or through the top or bottom. Triangles are tested in space, with their
 * barycentric coordinates. The expected values follow from the coordinates in each case.
 */
#include "engine/physics/prism_ray.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

constexpr float kFar = 100.0f;
const HeightRange kUnitHeight{0.0f, 1.0f};

// Normalizing makes the returned distance a length in world units, whatever vector a case writes
// down: {3, -3, 0} still gives sqrt(18).
Ray ray(Vec3 origin, Vec3 direction) {
    return {origin, normalized(direction)};
}

void expect_vec(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// The distance and normal are ignored when no hit is expected, so those cases leave them empty.
struct PrismCase {
    const char* name;
    Ray r;
    float max_distance;
    bool hits;
    float distance;
    Vec3 normal;
};

// A 2 x 4 box (x by z) at (1, 3), axis-aligned, 0..1 high.
TEST(PrismRay, BoxSidesCapsHeightsAndInside) {
    // The last pair holds half sizes: the box covers x 0..2 and z 1..5. The ray slanted onto the
    // top falls 3 while moving 3 and lands at x = 1, after sqrt(18); the one slanted onto the side
    // reaches x = 0 at y = 0.5, after sqrt(4 + 1).
    PlaneBox box{Vec2(1.0f, 3.0f), Vec2(1.0f, 0.0f), Vec2(1.0f, 2.0f)};
    const PrismCase cases[] = {
        {"west side", ray({-5, 0.5f, 3}, {1, 0, 0}), kFar, true, 5.0f, {-1, 0, 0}},
        {"north side", ray({1, 0.5f, 10}, {0, 0, -1}), kFar, true, 5.0f, {0, 0, 1}},
        {"top from above", ray({1.5f, 4, 3}, {0, -1, 0}), kFar, true, 3.0f, {0, 1, 0}},
        {"bottom from below", ray({1.5f, -2, 3}, {0, 1, 0}), kFar, true, 2.0f, {0, -1, 0}},
        {"slanted onto top", ray({-2, 4, 3}, {3, -3, 0}), kFar, true, std::sqrt(18.0f), {0, 1, 0}},
        {"slanted onto side",
         ray({-2, 1.5f, 3}, {2, -1, 0}),
         kFar,
         true,
         std::sqrt(5.0f),
         {-1, 0, 0}},
        {"passes over", ray({-5, 1.5f, 3}, {1, 0, 0}), kFar, false, 0, {}},
        {"too short", ray({-5, 0.5f, 3}, {1, 0, 0}), 4.9f, false, 0, {}},
        {"starts inside", ray({1, 0.5f, 3}, {1, 0, 0}), kFar, false, 0, {}},
        {"points away", ray({-5, 0.5f, 3}, {-1, 0, 0}), kFar, false, 0, {}},
    };
    for (const PrismCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = ray_enter(c.r, c.max_distance, box, kUnitHeight);
        ASSERT_EQ(e.has_value(), c.hits);
        // A miss holds no value, so the reads below must be skipped.
        if (!c.hits) continue;
        EXPECT_NEAR(e->distance, c.distance, 1e-4f);
        expect_vec(e->normal, c.normal);
    }
}

TEST(PrismRay, RotatedBoxUsesItsOwnAxes) {
    // A 2 x 2 square turned 45 degrees: its corner points at the ray, sqrt(2) from the centre.
    float s = std::sqrt(0.5f);
    PlaneBox box{Vec2(0.0f), Vec2(s, s), Vec2(1.0f)};
    // The offset of 0.01 in z keeps the ray off the exact corner, where two sides are met at once
    // and either normal would be right. It shifts the distance by about 0.01, within the
    // tolerance.
    auto e = ray_enter(ray({-5, 0.5f, 0.01f}, {1, 0, 0}), kFar, box, kUnitHeight);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->distance, 5.0f - std::sqrt(2.0f), 0.02f);
    EXPECT_NEAR(std::fabs(e->normal.x), s, 1e-4f);
    EXPECT_NEAR(std::fabs(e->normal.z), s, 1e-4f);
}

TEST(PrismRay, CylinderSideAndCap) {
    PlaneCircle c{Vec2(0.0f, 0.0f), 1.0f};
    auto side = ray_enter(ray({0, 0.5f, -5}, {0, 0, 1}), kFar, c, kUnitHeight);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 4.0f, 1e-4f);
    expect_vec(side->normal, {0, 0, -1});
    auto cap = ray_enter(ray({0.9f, 3, 0}, {0, -1, 0}), kFar, c, kUnitHeight);
    ASSERT_TRUE(cap);
    EXPECT_NEAR(cap->distance, 2.0f, 1e-4f);
    EXPECT_FALSE(ray_enter(ray({1.1f, 3, 0}, {0, -1, 0}), kFar, c, kUnitHeight));
}

TEST(PrismRay, CapsuleRoundEndsAndFlatSides) {
    // Core from (0, -1) to (0, 1), radius 0.5: 3 long along z.
    PlaneCapsule cap{Vec2(0.0f, -1.0f), Vec2(0.0f, 1.0f), 0.5f};
    // The end reaches z = 1 + 0.5 = 1.5, so a ray from z = 5 travels 3.5.
    auto end = ray_enter(ray({0, 0.5f, 5}, {0, 0, -1}), kFar, cap, kUnitHeight);
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->distance, 3.5f, 1e-4f);
    expect_vec(end->normal, {0, 0, 1});
    auto side = ray_enter(ray({-5, 0.5f, 0.3f}, {1, 0, 0}), kFar, cap, kUnitHeight);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 4.5f, 1e-4f);
    expect_vec(side->normal, {-1, 0, 0});
    // Inside the core box's hull near its corner but outside the round end: missed; nearer the
    // end's centre: hit.
    EXPECT_FALSE(ray_enter(ray({0.45f, 3, 1.45f}, {0, -1, 0}), kFar, cap, kUnitHeight));
    EXPECT_TRUE(ray_enter(ray({0.2f, 3, 1.2f}, {0, -1, 0}), kFar, cap, kUnitHeight));
}

TEST(PrismRay, TriangleEitherFaceWithBarycentrics) {
    Vec3 a(0, 0, 0), b(2, 0, 0), c(0, 0, 2);
    auto down = ray_enter_triangle(ray({0.5f, 3, 0.5f}, {0, -1, 0}), kFar, a, b, c);
    auto up = ray_enter_triangle(ray({0.5f, -3, 0.5f}, {0, 1, 0}), kFar, a, b, c);
    ASSERT_TRUE(down && up);
    EXPECT_NEAR(down->distance, 3.0f, 1e-5f);
    expect_vec(down->normal, {0, 1, 0});
    expect_vec(up->normal, {0, -1, 0});
    // The hit (0.5, 0.5) lies a quarter of the way along each edge of length 2 that leaves a, so
    // both weights are 0.25. At (1.5, 1.5) they would add up to 1.5, beyond the far edge.
    EXPECT_NEAR(down->barycentric.x, 0.25f, 1e-5f);
    EXPECT_NEAR(down->barycentric.y, 0.25f, 1e-5f);
    EXPECT_FALSE(ray_enter_triangle(ray({1.5f, 3, 1.5f}, {0, -1, 0}), kFar, a, b, c));
    EXPECT_FALSE(ray_enter_triangle(ray({0.5f, 3, 0.5f}, {0, -1, 0}), 2.9f, a, b, c));
}

}  // namespace
}  // namespace eng
