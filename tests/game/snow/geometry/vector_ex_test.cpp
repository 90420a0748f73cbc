/*
 * Pins down the conversion between float coordinates and integer points at 100000 steps per unit,
 * along with the cross products and the point-to-line distance. Going to integers drops digits and
 * clamps large values, while the way back is exact for the values used here. A Line is set up from
 * two points and then answers distance queries, so the two points must differ for the answer to
 * mean anything.
 */
#include "game/snow/vector_ex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace game {
namespace {

TEST(VectorEx, ToVector2iTruncatesTowardZeroAndSaturates) {
    struct Case {
        float in;
        std::int64_t out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.5f, 150000},
        {-1.5f, -150000},
        {-0.000001f, 0},
        {0.000009f, 0},
        {0.1f, 10000},
        {10.3f, 1030000},
        {-2.000004f, -200000},
        {nan, 0},
        {inf, VectorEx::maxCoordinate},
        {-inf, -VectorEx::maxCoordinate},
        {1e30f, VectorEx::maxCoordinate},
        {-1e30f, -VectorEx::maxCoordinate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // y takes the negated input, so each row tests both signs: -2.000004 gives -200000 in x
        // and 200000 in y, where rounding down would give -200001 in x.
        EXPECT_EQ(VectorEx::ToVector2i(eng::Vec2(c.in, -c.in)),
                  IntPoint(c.out, c.in != c.in ? 0 : -c.out));
    }
    // The 3-vector form ignores z.
    EXPECT_EQ(VectorEx::ToVector2i(eng::Vec3(1.5f, -0.25f, 99.0f)), IntPoint(150000, -25000));
}

TEST(VectorEx, BackConversionsAndCrossProducts) {
    EXPECT_EQ(VectorEx::ToVector2f(IntPoint(150000, -25000)), eng::Vec2(1.5f, -0.25f));
    EXPECT_EQ(VectorEx::ToVector3f(IntPoint(150000, -25000)), eng::Vec3(1.5f, -0.25f, 0.0f));
    EXPECT_EQ(VectorEx::ToVector3f(eng::Vec2(2.0f, 3.0f)), eng::Vec3(2.0f, 3.0f, 0.0f));
    EXPECT_FLOAT_EQ(VectorEx::Cross(eng::Vec2(1, 0), eng::Vec2(0, 1)), 1.0f);
    EXPECT_FLOAT_EQ(VectorEx::Cross(eng::Vec2(0, 1), eng::Vec2(1, 0)), -1.0f);
    // With a scalar on the right, (x, y) becomes (-s * y, s * x), a quarter turn counter-clockwise
    // scaled by s.
    EXPECT_EQ(VectorEx::Cross(eng::Vec2(2, 3), 2.0f), eng::Vec2(-6.0f, 4.0f));
}

TEST(VectorEx, LineGivesUnitDistancesAndDirection) {
    const VectorEx::Line up(eng::Vec2(1, 1), eng::Vec2(1, 5));
    EXPECT_FLOAT_EQ(up.angle, 90.0f);
    // The distance is unsigned and measured to the endless line: (4, 100) lies far past the end
    // point yet is 3 away from x = 1.
    EXPECT_FLOAT_EQ(up.GetDistance(eng::Vec2(4, 100)), 3.0f);
    EXPECT_FLOAT_EQ(up.GetDistance(eng::Vec2(-1, 0)), 2.0f);
    const VectorEx::Line diagonal(eng::Vec2(0, 0), eng::Vec2(-3, -3));
    EXPECT_FLOAT_EQ(diagonal.angle, -135.0f);
    EXPECT_NEAR(diagonal.GetDistance(eng::Vec2(1, -1)), std::sqrt(2.0f), 1e-6f);

    // The integer form measures in integer units and carries no angle.
    const VectorEx::Line ints(IntPoint(0, 0), IntPoint(400000, 0));
    EXPECT_EQ(ints.angle, 0.0f);
    EXPECT_FLOAT_EQ(ints.GetDistance(IntPoint(5, -70000)), 70000.0f);
    // Points far apart: the squared length would overflow 64 bits.
    const VectorEx::Line far(IntPoint(-VectorEx::maxCoordinate, 0),
                             IntPoint(VectorEx::maxCoordinate, 0));
    EXPECT_FLOAT_EQ(far.GetDistance(IntPoint(0, 1000)), 1000.0f);
}

TEST(VectorEx, ZeroLengthLineHasNoFiniteDistance) {
    const VectorEx::Line floats(eng::Vec2(2, 2), eng::Vec2(2, 2));
    EXPECT_TRUE(std::isnan(floats.GetDistance(eng::Vec2(0, 0))));
    const VectorEx::Line ints(IntPoint(7, 7), IntPoint(7, 7));
    // Only a positive result is excluded here, so zero and NaN would both pass.
    EXPECT_FALSE(ints.GetDistance(IntPoint(0, 0)) > 0.0f);
}

}  // namespace
}  // namespace game
