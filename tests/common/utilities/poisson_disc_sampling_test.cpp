/*
 * Checks the point generator on a normal region, on inputs that must yield nothing and on a narrow
 * strip. Generators with equal seeds must give identical lists, and every pair of points must lie
 * at least one radius apart. Inputs that cannot work are split into those that quietly return an
 * empty list and those that also log one error.
 */
#include "common/utilities/poisson_disc_sampling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"

namespace {
using eng::Vec2;
using game::PoissonDiscSampling;

TEST(PoissonDiscSampling, FixedSeedRepeatsAndKeepsPointsApartInsideTheRegion) {
    eng::Random a(42), b(42);
    auto first = PoissonDiscSampling::GeneratePoints(1.0f, {20.0f, 12.0f}, 30, &a);
    auto second = PoissonDiscSampling::GeneratePoints(1.0f, {20.0f, 12.0f}, 30, &b);
    ASSERT_GT(first.size(), 100u);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_GE(first[i].x, 0.0f);
        EXPECT_LT(first[i].x, 20.0f);
        EXPECT_GE(first[i].y, 0.0f);
        EXPECT_LT(first[i].y, 12.0f);
        // Compares squared distances, which needs no square root; the radius is 1, so its square
        // is 1 as well.
        for (std::size_t j = i + 1; j < first.size(); ++j) {
            Vec2 d = first[i] - first[j];
            EXPECT_GE(d.x * d.x + d.y * d.y, 1.0f) << i << " " << j;
        }
    }
}

// In the first case the half diagonal of a 4 by 4 region is about 2.83, so no candidate 5 away
// from the centre can land inside.
TEST(PoissonDiscSampling, DegenerateInputsGiveNothing) {
    struct Case {
        float radius;
        Vec2 size;
        int tries;
        bool logs;
    } cases[] = {
        {5.0f, {4.0f, 4.0f}, 30, false},   // radius over half the diagonal
        {1.0f, {10.0f, 10.0f}, 0, false},  // no tries: the centre is dropped at once
        {0.0f, {10.0f, 10.0f}, 30, true},  // would loop forever
        {-1.0f, {10.0f, 10.0f}, 30, true},
        {1.0f, {NAN, 10.0f}, 30, true},
        {1.0f, {INFINITY, 10.0f}, 30, true},
        {1e-4f, {100.0f, 100.0f}, 30, true},  // a grid of ~2e9 cells
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's error out of the next case's count.
        eng::log::Capture capture;
        eng::Random rng(7);
        EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(c.radius, c.size, c.tries, &rng).empty())
            << c.radius;
        EXPECT_EQ(capture.errors().size(), c.logs ? 1u : 0u) << c.radius;
    }
}

TEST(PoissonDiscSampling, RegionSmallerThanTheRadiusStillHasAGridCell) {
    eng::Random rng(3);
    // Candidates land 0.5..1 from the centre of a 0.6-wide strip: some fit.
    auto points = PoissonDiscSampling::GeneratePoints(0.5f, {0.6f, 4.0f}, 30, &rng);
    EXPECT_FALSE(points.empty());
}
}  // namespace
