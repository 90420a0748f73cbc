#include "game/snow/block_simplification.h"

#include <gtest/gtest.h>

namespace game {
namespace {

constexpr std::int64_t S = 200000;  // a block of 2 world units

class BlockSimplificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = BlockSimplification::epsilon;
        // Block (1, 1) inside a larger field: bounds are its own square.
        BlockSimplification::currentLowerPoint = IntPoint(S, S);
        BlockSimplification::currentUpperPoint = IntPoint(2 * S, 2 * S);
    }
    void TearDown() override { BlockSimplification::epsilon = saved_; }
    std::int64_t saved_ = 0;
};

TEST_F(BlockSimplificationTest, MaskBitsCombineOnCorners) {
    struct Case {
        IntPoint p;
        std::int32_t mask;
    };
    const Case cases[] = {{IntPoint(S, S + 5), 1},     {IntPoint(2 * S, S + 5), 2},
                          {IntPoint(S + 5, S), 4},     {IntPoint(S + 5, 2 * S), 8},
                          {IntPoint(S, S), 1 | 4},     {IntPoint(2 * S, 2 * S), 2 | 8},
                          {IntPoint(S + 5, S + 5), 0}, {IntPoint(S - 1, S), 4}};
    for (const Case& c : cases)
        EXPECT_EQ(BlockSimplification::GetMask(c.p), c.mask) << c.p.X << "," << c.p.Y;
}

TEST_F(BlockSimplificationTest, PointNotLieOnEdgesNeedsMoreThanEpsilonInside) {
    EXPECT_TRUE(BlockSimplification::PointNotLieOnEdges(IntPoint(S + 1, S + 1)));
    EXPECT_TRUE(BlockSimplification::PointNotLieOnEdges(IntPoint(2 * S - 1, 2 * S - 1)));
    EXPECT_FALSE(BlockSimplification::PointNotLieOnEdges(IntPoint(S, S + 10)));
    EXPECT_FALSE(BlockSimplification::PointNotLieOnEdges(IntPoint(S + 10, 2 * S)));
    EXPECT_FALSE(BlockSimplification::PointNotLieOnEdges(IntPoint(S - 10, S + 10)));
    BlockSimplification::epsilon = 100;
    EXPECT_FALSE(BlockSimplification::PointNotLieOnEdges(IntPoint(S + 100, S + 500)));
    EXPECT_TRUE(BlockSimplification::PointNotLieOnEdges(IntPoint(S + 101, S + 500)));
}

TEST_F(BlockSimplificationTest, ExecuteSplitsOutlineIntoBorderFreeRuns) {
    // The block's square with a bite taken out of its top edge by a cut.
    const Polygon outline{IntPoint(S, 2 * S),          IntPoint(S, S),
                          IntPoint(2 * S, S),          IntPoint(2 * S, 2 * S),
                          IntPoint(S + 150000, 2 * S), IntPoint(S + 100000, S + 150000),
                          IntPoint(S + 50000, 2 * S)};
    std::vector<std::vector<eng::Vec2>> edges;
    const auto kept = BlockSimplification::Execute(outline, edges);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, outline) << "epsilon 0 removes nothing";
    // Only the bite is off the border: one run from where the cut enters to where it leaves.
    ASSERT_EQ(edges.size(), 1u);
    const std::vector<eng::Vec2> bite{{3.5f, 4.0f}, {3.0f, 3.5f}, {2.5f, 4.0f}};
    EXPECT_EQ(edges[0], bite);
}

TEST_F(BlockSimplificationTest, RunThroughFirstPointClosesBackToIt) {
    // A hole strictly inside the block: no segment is on the border, so one closed run.
    const Polygon hole{IntPoint(S + 10, S + 10), IntPoint(S + 10, S + 20),
                       IntPoint(S + 20, S + 20)};
    std::vector<std::vector<eng::Vec2>> edges;
    ASSERT_TRUE(BlockSimplification::Execute(hole, edges).has_value());
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].size(), 4u);
    EXPECT_EQ(edges[0].front(), edges[0].back());
}

TEST_F(BlockSimplificationTest, FieldBorderIsNotABlockEdge) {
    // Bounds of block (0, 0) of a field: one block wider on the left and bottom.
    BlockSimplification::currentLowerPoint = IntPoint(-S, -S);
    BlockSimplification::currentUpperPoint = IntPoint(S, S);
    const Polygon square{IntPoint(0, S), IntPoint(0, 0), IntPoint(S, 0), IntPoint(S, S)};
    std::vector<std::vector<eng::Vec2>> edges;
    ASSERT_TRUE(BlockSimplification::Execute(square, edges).has_value());
    // The left and bottom sides lie on the field border and are reported; right and top are not.
    ASSERT_EQ(edges.size(), 1u);
    const std::vector<eng::Vec2> outer{{0.0f, 2.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}};
    EXPECT_EQ(edges[0], outer);
}

TEST_F(BlockSimplificationTest, TooShortOutlineLeavesEdgesUntouched) {
    std::vector<std::vector<eng::Vec2>> edges{{{1.0f, 1.0f}, {2.0f, 2.0f}}};
    EXPECT_FALSE(BlockSimplification::Execute(Polygon{IntPoint(S + 5, S + 5)}, edges).has_value());
    EXPECT_FALSE(BlockSimplification::Execute(Polygon{}, edges).has_value());
    EXPECT_EQ(edges.size(), 1u);
}

TEST_F(BlockSimplificationTest, SimplificationKeepsBorderPoints) {
    BlockSimplification::epsilon = 1000;
    // A nearly straight run across the middle of the block: the wiggles within epsilon go.
    const Polygon open{IntPoint(S, S + 50000), IntPoint(S + 30000, S + 50700),
                       IntPoint(S + 70000, S + 49700), IntPoint(2 * S, S + 50000)};
    std::vector<std::int32_t> flags(open.size(), 0);
    int removed = 0;
    BlockSimplification::RamerDouglasPeucker(open, flags, 0, 3, removed);
    EXPECT_EQ(flags, (std::vector<std::int32_t>{0, 1, 1, 0}));
    EXPECT_EQ(removed, 2);

    // The same run near the bottom border: the point within epsilon of the border stays.
    const Polygon low{IntPoint(S, S + 400), IntPoint(S + 30000, S + 1100),
                      IntPoint(S + 70000, S + 100), IntPoint(2 * S, S + 400)};
    std::vector<std::int32_t> f0(low.size(), 0);
    int r0 = 0;
    BlockSimplification::RamerDouglasPeucker(low, f0, 0, 3, r0);
    EXPECT_EQ(f0, (std::vector<std::int32_t>{0, 1, 0, 0}));
    EXPECT_EQ(r0, 1);

    // A point far from the chord splits it; the wiggle next to it is judged against the halves.
    const Polygon bent{IntPoint(S + 10, S + 10), IntPoint(S + 50000, S + 50300),
                       IntPoint(S + 100000, S + 100000), IntPoint(S + 150000, S + 40000),
                       IntPoint(S + 190000, S + 10)};
    std::vector<std::int32_t> f1(bent.size(), 0);
    int r1 = 0;
    BlockSimplification::RamerDouglasPeucker(bent, f1, 0, 4, r1);
    EXPECT_EQ(f1, (std::vector<std::int32_t>{0, 1, 0, 0, 0}));
    EXPECT_EQ(r1, 1);

    // Zero-length chord: its inner points off the border are removed, border ones stay.
    const Polygon loop{IntPoint(S + 10, S + 10), IntPoint(S + 5000, S + 5000),
                       IntPoint(S, S + 7000), IntPoint(S + 10, S + 10)};
    std::vector<std::int32_t> f2(loop.size(), 0);
    int r2 = 0;
    BlockSimplification::RamerDouglasPeucker(loop, f2, 0, 3, r2);
    EXPECT_EQ(f2, (std::vector<std::int32_t>{0, 1, 0, 0}));
    EXPECT_EQ(r2, 1);

    std::vector<std::vector<eng::Vec2>> edges;
    const auto kept = BlockSimplification::Execute(open, edges);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->size(), 2u);
}

}  // namespace
}  // namespace game
