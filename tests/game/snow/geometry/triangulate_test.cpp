/*
 * Checks that an outline is cut into triangles whose corners are indices into that outline.
 * Helpers build the input with a chosen winding, Execute turns it into index triples, and the
 * results are compared index by index, by count or by summed area. Winding is the main
 * precondition: with four or more corners, the clockwise outlines here are triangulated and the
 * counter-clockwise ones give nothing. The last test covers the two geometric predicates by
 * themselves.
 */
#include "game/snow/triangulate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using Indices = std::vector<std::int32_t>;

std::vector<eng::Vec3> outline(std::initializer_list<eng::Vec2> points) {
    std::vector<eng::Vec3> v;
    for (eng::Vec2 p : points) v.emplace_back(p.x, p.y, 7.0f);  // z is ignored
    return v;
}

// Clockwise regular polygon, as the clip shapes make them.
std::vector<eng::Vec3> clockwise_circle(int n) {
    std::vector<eng::Vec3> v;
    for (int i = 0; i < n; ++i) {
        // Starts at -90 degrees and steps downwards, which is clockwise with y up: n = 4 gives (0,
        // -1), (-1, 0), (0, 1), (1, 0).
        const float t = (-360.0f / n * i - 90.0f) * eng::kDeg2Rad;
        v.emplace_back(std::cos(t), std::sin(t), 0.0f);
    }
    return v;
}

float area_of(const std::vector<eng::Vec3>& v, const Indices& tris) {
    float sum = 0.0f;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const eng::Vec3 &a = v[tris[t]], &b = v[tris[t + 1]], &c = v[tris[t + 2]];
        // The absolute value keeps triangles of opposite winding from cancelling, so an overlap
        // adds to the sum.
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return sum;
}

TEST(Triangulate, SmallInputs) {
    EXPECT_TRUE(Triangulate::Execute({}).empty());
    EXPECT_TRUE(Triangulate::Execute(outline({{0, 0}, {1, 0}})).empty());
    // A triangle comes back as it is, whatever its winding.
    EXPECT_EQ(Triangulate::Execute(outline({{0, 0}, {1, 0}, {0, 1}})), (Indices{0, 1, 2}));
    EXPECT_EQ(Triangulate::Execute(outline({{0, 0}, {0, 1}, {1, 0}})), (Indices{0, 1, 2}));
}

TEST(Triangulate, ClockwiseConvexOutlineGivesFan) {
    for (int n : {4, 10, 12}) {
        SCOPED_TRACE(n);
        Indices fan;
        // Index order is pinned as well as coverage: n = 4 expects 0, 1, 2, 0, 2, 3.
        for (int k = 1; k + 1 < n; ++k) fan.insert(fan.end(), {0, k, k + 1});
        EXPECT_EQ(Triangulate::Execute(clockwise_circle(n)), fan);
    }
}

TEST(Triangulate, CounterClockwiseConvexOutlineRunsOutOfBudget) {
    auto ccw = clockwise_circle(10);
    std::reverse(ccw.begin(), ccw.end());
    EXPECT_TRUE(Triangulate::Execute(ccw).empty());
    EXPECT_TRUE(Triangulate::Execute(outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}})).empty());
}

TEST(Triangulate, ConcaveClockwiseOutlineIsCoveredExactly) {
    // An L shape, clockwise, area 3; its reflex corner blocks the first candidate ears.
    const auto v = outline({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
    const Indices tris = Triangulate::Execute(v);
    // A simple outline of n corners splits into n - 2 triangles, so six give four.
    EXPECT_EQ(tris.size(), 3u * 4u);
    EXPECT_FLOAT_EQ(area_of(v, tris), 3.0f);
    // An arrow whose notch lies inside the first corner's triangle.
    const auto arrow = outline({{0, 0}, {1, 3}, {2, 0}, {1, 1}});
    // Cutting 0, 1, 2 would swallow the notch, so the split has to run from corner 1 to corner 3.
    const Indices t2 = Triangulate::Execute(arrow);
    EXPECT_EQ(t2.size(), 6u);
    EXPECT_FLOAT_EQ(area_of(arrow, t2), 2.0f);
}

TEST(Triangulate, PointOnEdgeDoesNotBlockEar) {
    // Vertex 3 lies on the segment 0-2, the edge of the first candidate ear.
    const auto v = outline({{0, 0}, {0, 2}, {2, 2}, {1, 1}});
    const Indices tris = Triangulate::Execute(v);
    ASSERT_GE(tris.size(), 3u);
    // Once this ear is cut, corners 0, 2 and 3 are collinear, so only the first triple is pinned.
    EXPECT_EQ((Indices{tris[0], tris[1], tris[2]}), (Indices{0, 1, 2}));
}

TEST(Triangulate, OutParameterFormMatches) {
    // Old contents must be replaced, not appended to: keeping them would give 32 entries instead
    // of 30.
    std::vector<std::uint32_t> out{99, 98};
    Triangulate::Execute(clockwise_circle(12), out);
    const Indices expected = Triangulate::Execute(clockwise_circle(12));
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], static_cast<std::uint32_t>(expected[i]));
    // Long outlines use a heap buffer for their flags.
    Triangulate::Execute(clockwise_circle(100), out);
    EXPECT_EQ(out.size(), 3u * 98u);
}

TEST(Triangulate, TriangleContainsPointIsStrict) {
    const eng::Vec2 A(0, 0), B(0, 2), C(2, 0);  // clockwise
    struct Case {
        eng::Vec2 p;
        bool inside;
    };
    // (0, 1) and (1, 1) lie on edges and (0, 0) is a corner; all three count as outside.
    const Case cases[] = {{{0.5f, 0.5f}, true}, {{0, 1}, false}, {{1, 1}, false},
                          {{0, 0}, false},      {{3, 3}, false}, {{-0.1f, 0.5f}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Triangulate::TriangleContainsPoint(A, B, C, c.p), c.inside)
            << c.p.x << "," << c.p.y;
        EXPECT_EQ(Triangulate::TriangleContainsPoint(A, C, B, c.p), c.inside) << "either winding";
    }
    EXPECT_TRUE(Triangulate::TriangleIsClockwise(A, B, C));
    EXPECT_FALSE(Triangulate::TriangleIsClockwise(A, C, B));
    // Three collinear points have zero signed area, and zero counts as clockwise.
    EXPECT_TRUE(
        Triangulate::TriangleIsClockwise(A, eng::Vec2(1, 1), eng::Vec2(2, 2)));  // degenerate
}

}  // namespace
}  // namespace game
