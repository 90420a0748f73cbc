/*
 * Cuts a TrunkGrid with fixed polygons and checks the snow left in each block, the walls built
 * from it and the merged mesh that draws them. Clips come in clip-plane coordinates together with
 * the field's corner, while blocks store integer points relative to that corner, 100000 to a unit.
 * ExecuteClip changes the blocks and UpdateEdgeMesh then brings the merged mesh in line, so the
 * mesh is compared only after both. One test also replays each cut through the clipping library
 * and demands identical polygons.
 */
#include "game/snow/trunk_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/random.h"
#include "game/snow/block_simplification.h"
#include "tests/game/snow/field/polygon_clip.h"

namespace game {
namespace {

using testing::AreaOf;
using testing::PolygonClip;

constexpr float kBlock = 2.0f;
// Being nonzero, it exposes a missed subtraction: field point (3, 3) is (13, 23) in the clip
// plane, which would lie outside the 8 x 6 field if read as field coordinates.
const eng::Vec2 kOrigin(10.0f, 20.0f);  // the field's clip-plane corner

class TrunkGridTest : public ::testing::Test {
  protected:
    // Every test starts from a full field of 12 blocks, 48 square units of snow. The mesh is
    // updated at once so that it already holds the walls before any cut.
    void SetUp() override {
        grid.Initialize(kBlock, 4, 3, 1.0f);
        grid.UpdateEdgeMesh();
    }
    // A clip-plane point at field coordinates (x, y).
    static eng::Vec2 at(float x, float y) { return kOrigin + eng::Vec2(x, y); }
    double total_area() const {
        double a = 0.0;
        for (const DestructibleBlock& b : grid.blocks) a += AreaOf(b.polygons);
        return a;
    }
    // One wall triangle as drawn: position, texture coordinate and normal of each corner.
    using Corner = std::tuple<float, float, float, float, float, float, float, float>;
    using Triangle = std::array<Corner, 3>;
    // A tuple brings ordering and exact equality, which sorting and comparing triangles rely on.
    // No tolerance is needed because the mesh is expected to hold the very same floats as the
    // blocks.
    static Corner corner(eng::Vec3 p, eng::Vec2 uv, eng::Vec3 n) {
        return {p.x, p.y, p.z, uv.x, uv.y, n.x, n.y, n.z};
    }
    // The merged mesh draws exactly the blocks' walls: the same triangles (wherever each block
    // sits in the arrays), and nothing else but placeholders.
    void expect_edge_mesh_holds_the_walls() const {
        std::vector<Triangle> expected, drawn;
        std::size_t vertices = 0;
        for (const DestructibleBlock& b : grid.blocks) {
            vertices += b.subVertices.size();
            for (std::size_t k = 0; k + 2 < b.subTriangles.size(); k += 3) {
                Triangle t;
                for (int c = 0; c < 3; ++c) {
                    // Block indices count from the block's own first vertex, unlike the merged
                    // mesh's, so both sides are resolved to corner values before comparing. Corner
                    // order is kept, so a flipped winding fails too.
                    const auto i = static_cast<std::size_t>(b.subTriangles[k + c]);
                    t[c] = corner(b.subVertices[i], b.subTexCoords[i], b.subNormals[i]);
                }
                expected.push_back(t);
            }
        }
        const eng::Mesh& m = *grid.edgeMesh;
        // The loop below reads uv and normals with vertex indices, so the three arrays must be
        // equally long first.
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.triangles.size() % 3, 0u);
        for (std::size_t k = 0; k < m.triangles.size(); k += 3) {
            const std::uint32_t a = m.triangles[k], b = m.triangles[k + 1], c = m.triangles[k + 2];
            ASSERT_LT(std::max({a, b, c}), m.vertices.size());
            // The test is on indices, not positions: a wall triangle that merely has no area still
            // counts as drawn.
            if (a == b && b == c) continue;  // placeholder
            drawn.push_back({corner(m.vertices[a], m.uv[a], m.normals[a]),
                             corner(m.vertices[b], m.uv[b], m.normals[b]),
                             corner(m.vertices[c], m.uv[c], m.normals[c])});
        }
        // Sorting removes the blocks' placement from the comparison but keeps repeats, so a wall
        // drawn twice or left behind by an earlier cut makes the lists differ.
        std::sort(expected.begin(), expected.end());
        std::sort(drawn.begin(), drawn.end());
        ASSERT_EQ(drawn, expected);
        // VertexCount is held against the blocks' own sum, not against the length of the mesh's
        // arrays.
        ASSERT_EQ(grid.VertexCount(), vertices);
        // With no walls left anywhere, even placeholders are not accepted.
        if (vertices == 0) {
            ASSERT_TRUE(m.vertices.empty() && m.triangles.empty());
        }
    }
    TrunkGrid grid;
};

TEST_F(TrunkGridTest, InitializeGivesEverySquareItsWalls) {
    EXPECT_EQ(grid.blockSizeScaled, 200000);
    EXPECT_FLOAT_EQ(grid.width, 8.0f);
    EXPECT_FLOAT_EQ(grid.height, 6.0f);
    ASSERT_EQ(grid.blocks.size(), 12u);
    // Block (1, 2) lives at index 1 + 4 * 2 and starts at its top-left corner, counter-clockwise.
    const Polygon square{IntPoint(200000, 600000), IntPoint(200000, 400000),
                         IntPoint(400000, 400000), IntPoint(400000, 600000)};
    const DestructibleBlock& b = grid.blocks[9];
    ASSERT_EQ(b.polygons, PolygonSet{square});

    // Each of the four outline points gives two vertices: an even index at z = 0 and the following
    // odd one at z = depth. Vertex 5 is therefore the deep one of point 2, the corner (4, 4).
    ASSERT_EQ(b.subVertices.size(), 8u);
    EXPECT_EQ(b.subVertices[0], eng::Vec3(2.0f, 6.0f, 0.0f));
    EXPECT_EQ(b.subVertices[1], eng::Vec3(2.0f, 6.0f, 1.0f));
    EXPECT_EQ(b.subTexCoords[0], eng::Vec2(0.0f, 0.0f));
    EXPECT_EQ(b.subTexCoords[1], eng::Vec2(0.0f, 0.1f));
    EXPECT_EQ(b.subNormals[5], eng::Vec3(0.0f, 1.0f, 0.0f));
    // First quad to the next point, last quad closing back to the first point.
    const std::vector<std::int32_t> expected{0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3,
                                             4, 6, 5, 6, 7, 5, 6, 0, 7, 0, 1, 7};
    // Point i owns vertices 2i and 2i + 1, and its quad is {2i, 2i + 2, 2i + 1} and {2i + 2, 2i +
    // 3, 2i + 1}, taken modulo 8. For i = 3 that gives 6, 0, 7 and 0, 1, 7.
    EXPECT_EQ(b.subTriangles, expected);

    EXPECT_EQ(grid.VertexCount(), 12u * 8u);
    expect_edge_mesh_holds_the_walls();
}

TEST_F(TrunkGridTest, BlockBoundsWidenOnTheFieldBorder) {
    constexpr std::int64_t S = 200000;
    struct Case {
        int x, y;
        IntPoint lower, upper;
    };
    // A side on the field border moves out by one block, so an outline there does not touch the
    // bounds and keeps its wall. Block (3, 2) really ends at (4S, 3S), but as the last column and
    // row it gets (5S, 4S).
    const Case cases[] = {{0, 0, {-S, -S}, {S, S}},
                          {1, 1, {S, S}, {2 * S, 2 * S}},
                          {3, 2, {3 * S, 2 * S}, {5 * S, 4 * S}},
                          {0, 2, {-S, 2 * S}, {S, 4 * S}}};
    for (const Case& c : cases) {
        // The result lands in static members of BlockSimplification, so each case must be read
        // before the next call overwrites it.
        grid.UpdateBlockBounds(c.x, c.y);
        EXPECT_EQ(BlockSimplification::currentLowerPoint, c.lower) << c.x << "," << c.y;
        EXPECT_EQ(BlockSimplification::currentUpperPoint, c.upper) << c.x << "," << c.y;
    }
}

TEST_F(TrunkGridTest, BlockRangeTruncatesTowardZero) {
    struct Case {
        eng::Vec2 lower, upper;  // field coordinates
        bool reached;
        BlockRange range;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ranges read x0, y0, x1, y1, both ends included. In the first case 2.5 / 2 = 1.25 gives
    // column 1, 4.5 / 2 = 2.25 gives column 2, and 3.0 / 2 = 1.5 gives row 1. Ends beyond the
    // field are clamped to it, also for values like 1e30 that no integer could hold, and a NaN
    // reaches nothing.
    const Case cases[] = {
        {{2.5f, 2.5f}, {4.5f, 3.0f}, true, {1, 1, 2, 1}},
        // Ends within one block left of / below the field: -0.25 truncates to 0, so column and
        // row 0 are still reached.
        {{-3.0f, -3.0f}, {-0.5f, -0.5f}, true, {0, 0, 0, 0}},
        {{-3.0f, 1.0f}, {-2.5f, 2.0f}, false, {}},  // -1.25 -> -1: left of the field
        {{7.0f, 5.0f}, {100.0f, 100.0f}, true, {3, 2, 3, 2}},
        {{8.0f, 0.0f}, {9.0f, 1.0f}, false, {}},  // starts at column 4 of 4
        {{0.0f, 6.0f}, {1.0f, 7.0f}, false, {}},  // starts at row 3 of 3
        {{-1e30f, -1e30f}, {1e30f, 1e30f}, true, {0, 0, 3, 2}},
        {{1e30f, 0.0f}, {1e30f, 1.0f}, false, {}},
        {{nan, 0.0f}, {1.0f, 1.0f}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lower.x << "," << c.lower.y << " .. " << c.upper.x);
        const auto r = grid.BlockRangeOf({kOrigin + c.lower, kOrigin + c.upper}, kOrigin);
        ASSERT_EQ(r.has_value(), c.reached);
        // An unreached case has no range to read, and its expected one is just a default.
        if (!r) continue;
        EXPECT_EQ(r->x0, c.range.x0);
        EXPECT_EQ(r->y0, c.range.y0);
        EXPECT_EQ(r->x1, c.range.x1);
        EXPECT_EQ(r->y1, c.range.y1);
    }
}

TEST_F(TrunkGridTest, SubCutsHoleAndOnlyTouchesBlocksInRange) {
    // A square hole of 1 x 1 in the middle of block (1, 1).
    const PolygonClip hole = PolygonClip::Square(at(3.0f, 3.0f), 0.5f);
    // A full copy, since the clip changes the blocks in place.
    const auto before = grid.blocks;
    ASSERT_TRUE(grid.ExecuteClip(hole, ClipType::Sub, kOrigin));
    grid.UpdateEdgeMesh();
    const DestructibleBlock& b = grid.Block(1, 1);
    // The hole is wound against the outline, so its area counts negative: 4 - 1 = 3. Two outlines
    // of four points with two vertices each make the 16 wall vertices.
    EXPECT_NEAR(AreaOf(b.polygons), 4.0 - 1.0, 1e-9);
    ASSERT_EQ(b.polygons.size(), 2u) << "outline and hole";
    EXPECT_EQ(b.subVertices.size(), 16u);
    // Index 5 is the cut block, 1 + 4 * 1. Every other one must keep its exact points, not just
    // its area.
    for (std::size_t i = 0; i < grid.blocks.size(); ++i)
        if (i != 5) {
            EXPECT_EQ(grid.blocks[i].polygons, before[i].polygons) << i;
        }
    expect_edge_mesh_holds_the_walls();
}

TEST_F(TrunkGridTest, SkippedBlocksKeepTheirSnow) {
    PolygonClip everything = PolygonClip::Square(at(4.0f, 3.0f), 10.0f);
    everything.overlapAll = false;  // the shape's own test rejects every block
    // The result is true although no snow changes: it reports that the bounds reach the field, not
    // that a block was cut.
    ASSERT_TRUE(grid.ExecuteClip(everything, ClipType::Sub, kOrigin));
    EXPECT_NEAR(total_area(), 48.0, 1e-9);
}

TEST_F(TrunkGridTest, SubCanEmptyABlockAndAddRefillsOnlyItsSquare) {
    // The square spans -0.5 to 2.5 both ways. It swallows block (0, 0), takes 0.5 * 2 = 1 from
    // block (1, 0) and 0.5 * 0.5 = 0.25 from block (1, 1).
    ASSERT_TRUE(
        grid.ExecuteClip(PolygonClip::Square(at(1.0f, 1.0f), 1.5f), ClipType::Sub, kOrigin));
    grid.UpdateEdgeMesh();
    EXPECT_TRUE(grid.Block(0, 0).polygons.empty());
    EXPECT_TRUE(grid.Block(0, 0).subVertices.empty()) << "an empty block has no walls";
    EXPECT_NEAR(AreaOf(grid.Block(1, 0).polygons), 4.0 - 1.0, 1e-9);
    EXPECT_NEAR(AreaOf(grid.Block(1, 1).polygons), 4.0 - 0.25, 1e-9);
    expect_edge_mesh_holds_the_walls();

    // A big Add over and beyond the field: every touched block is back to exactly its square.
    ASSERT_TRUE(
        grid.ExecuteClip(PolygonClip::Square(at(1.0f, 1.0f), 5.0f), ClipType::Add, kOrigin));
    grid.UpdateEdgeMesh();
    // The Add covers -4 to 6, which is columns 0 to 2 in full and only the edge of column 3 at x =
    // 6. That column was never cut, so the whole field is back at 48.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_NEAR(AreaOf(grid.Block(x, y).polygons), 4.0, 1e-9) << x << "," << y;
    EXPECT_NEAR(total_area(), 48.0, 1e-9);
    expect_edge_mesh_holds_the_walls();
}

TEST_F(TrunkGridTest, BadClipInputChangesNoSnow) {
    struct Case {
        const char* name;
        std::vector<eng::Vec2> points;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"empty", {}},
        {"one point", {at(3, 3)}},
        {"two points", {at(3, 3), at(5, 5)}},
        {"collinear", {at(1, 1), at(3, 3), at(5, 5), at(7, 7)}},
        {"repeated point", {at(3, 3), at(3, 3), at(3, 3), at(3, 3)}},
        {"NaN corner", {at(3, 3), {nan, nan}, at(3, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonClip clip(c.points);
        // Bounds taken from the points could be tiny, NaN or left at their default, and the range
        // check might then turn the clip away. Widening them makes the bad polygon itself reach
        // every block.
        clip.bounds = {at(0, 0), at(8, 6)};  // every block in range
        for (ClipType type : {ClipType::Sub, ClipType::Add}) {
            ASSERT_TRUE(grid.ExecuteClip(clip, type, kOrigin));
            grid.UpdateEdgeMesh();
            for (const DestructibleBlock& b : grid.blocks)
                EXPECT_NEAR(AreaOf(b.polygons), 4.0, 1e-9);
        }
    }
    expect_edge_mesh_holds_the_walls();

    // A point far outside the field: out of range, nothing touched.
    EXPECT_FALSE(
        grid.ExecuteClip(PolygonClip::Square({1e30f, 1e30f}, 1.0f), ClipType::Sub, kOrigin));
    // The y of 20 lies on the field's lower edge, so x alone puts this square out of range.
    EXPECT_FALSE(
        grid.ExecuteClip(PolygonClip::Square({-5e6f, 20.0f}, 1.0f), ClipType::Sub, kOrigin));
    EXPECT_NEAR(total_area(), 48.0, 1e-9);
}

TEST_F(TrunkGridTest, SweepToAFarPointCutsOnlyAlongItsPath) {
    // A thin band from inside the field to a point far away, up to where integer points saturate.
    for (float far : {1e6f, 1e13f, 1e30f}) {
        SCOPED_TRACE(far);
        // Inside the field the three bands are the same. Without fresh snow, the second and third
        // would find theirs already cut and the area check would pass whatever they did.
        grid.Initialize(kBlock, 4, 3, 1.0f);
        // At 100000 to a unit, 1e13 becomes 1e18 and still fits 64 bits, while 1e30 does not.
        const PolygonClip band({at(1.0f, 2.9f), at(1.0f, 3.1f), at(far, 3.1f), at(far, 2.9f)});
        ASSERT_TRUE(grid.ExecuteClip(band, ClipType::Sub, kOrigin));
        grid.UpdateEdgeMesh();
        // Only the part inside the field is cut: from x = 1 to 8 at a height of 0.2, so 7 * 0.2 =
        // 1.4. The band lies wholly in row 1, which leaves block (0, 0) alone.
        EXPECT_NEAR(total_area(), 48.0 - 7.0 * 0.2, 1e-6);
        EXPECT_NEAR(AreaOf(grid.Block(0, 0).polygons), 4.0, 1e-9);
        expect_edge_mesh_holds_the_walls();
    }
}

TEST_F(TrunkGridTest, EdgeMeshHoldsTheWallsOverManyCuts) {
    grid.Initialize(kBlock, 6, 5, 1.0f);
    grid.UpdateEdgeMesh();
    // The fixed seed repeats the same cuts on every run, so a reported cut number can be
    // reproduced.
    eng::Random rng(1234);
    for (int i = 0; i < 60; ++i) {
        // The field is 12 x 10 here, so centres from -1 to 13 and 11 also give cuts that straddle
        // its border or miss it. For that reason the result of ExecuteClip is not checked.
        const eng::Vec2 c = at(rng.range(-1.0f, 13.0f), rng.range(-1.0f, 11.0f));
        const ClipType type = rng.range(0.0f, 1.0f) < 0.7f ? ClipType::Sub : ClipType::Add;
        grid.ExecuteClip(PolygonClip::Square(c, rng.range(0.2f, 2.5f)), type, kOrigin);
        grid.UpdateEdgeMesh();
        // A failed ASSERT inside the helper only leaves the helper. This wrapper ends the test at
        // the first bad cut.
        ASSERT_NO_FATAL_FAILURE(expect_edge_mesh_holds_the_walls()) << "cut " << i;
        // More than 4 would mean that an Add left snow outside the block's own square.
        for (const DestructibleBlock& b : grid.blocks) ASSERT_LE(AreaOf(b.polygons), 4.0 + 1e-9);
    }
}

// Over many small cuts and refills, many of them reaching blocks whose snow they miss, every
// block holds exactly what the clipping library gives for each cut in turn: a cut left out for
// a block it leaves as it is must change nothing the library would have changed.
TEST_F(TrunkGridTest, EveryBlockHoldsExactlyTheLibrarysResultOverManyCuts) {
    grid.Initialize(kBlock, 6, 5, 1.0f);
    grid.UpdateEdgeMesh();
    std::vector<PolygonSet> expected;
    for (const DestructibleBlock& b : grid.blocks) expected.push_back(b.polygons);
    // The corner is converted to integers as well, so subtracting it from the rounded clip points
    // below adds no further rounding. Shifting the floats first could round differently and break
    // the exact comparison.
    const IntPoint o = VectorEx::ToVector2i(kOrigin);
    // The reference cut: closed paths, with nonzero filling for subject and clip alike.
    auto library = [](const PolygonSet& subject, const Polygon& clip, ClipperLib::ClipType op) {
        PolygonSet out;
        ClipperLib::Clipper c;
        c.AddPaths(subject, ClipperLib::ptSubject, true);
        c.AddPath(clip, ClipperLib::ptClip, true);
        c.Execute(op, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return out;
    };
    eng::Random rng(77);
    for (int i = 0; i < 400; ++i) {
        // A circle of 10 points as the plough cuts, or one stretched along a short sweep.
        const eng::Vec2 c = at(rng.range(-0.5f, 12.5f), rng.range(-0.5f, 10.5f));
        const eng::Vec2 d = rng.range(0.0f, 1.0f) < 0.5f
                                ? eng::Vec2(0.0f)
                                : eng::Vec2(rng.range(-0.6f, 0.6f), rng.range(-0.6f, 0.6f));
        const float r = rng.range(0.15f, 0.9f);
        std::vector<eng::Vec2> points;
        for (int k = 0; k < 10; ++k) {
            // The step is a tenth of a full turn, negative so that the points run clockwise.
            const float a = -0.6283185f * static_cast<float>(k);
            // The first five points stay around c and the last five move by d, which stretches the
            // circle into a short sweep. With d at zero it remains a plain circle.
            points.push_back(c + (k < 5 ? eng::Vec2(0.0f) : d) +
                             r * eng::Vec2(std::cos(a), std::sin(a)));
        }
        const PolygonClip clip(points);
        const ClipType type = rng.range(0.0f, 1.0f) < 0.9f ? ClipType::Sub : ClipType::Add;
        const std::optional<BlockRange> range = grid.BlockRangeOf(clip.GetBounds(), kOrigin);
        grid.ExecuteClip(clip, type, kOrigin);
        grid.UpdateEdgeMesh();
        // A cut out of range leaves the expectation as it was. Any change the grid made anyway
        // would show at the next cut in range, because all blocks are compared there.
        if (!range) continue;
        Polygon local;
        for (const IntPoint& p : clip.polygon) local.emplace_back(p.X - o.X, p.Y - o.Y);
        for (int x = range->x0; x <= range->x1; ++x)
            for (int y = range->y0; y <= range->y1; ++y) {
                PolygonSet& e = expected[static_cast<std::size_t>(x + 6 * y)];
                // The replay runs on every block in range, even where the clip misses the snow,
                // and feeds each result into the next cut. An Add is a union followed by an
                // intersection with the block's square, which trims whatever spills into its
                // neighbours.
                if (type == ClipType::Sub) {
                    e = library(e, local, ClipperLib::ctDifference);
                } else {
                    e = library(library(e, local, ClipperLib::ctUnion), grid.BlockSquare(x, y),
                                ClipperLib::ctIntersection);
                }
            }
        // Polygon equality covers the order and starting point of each outline, so this is
        // stricter than comparing areas.
        for (std::size_t b = 0; b < grid.blocks.size(); ++b)
            ASSERT_EQ(grid.blocks[b].polygons, expected[b]) << "cut " << i << ", block " << b;
        ASSERT_NO_FATAL_FAILURE(expect_edge_mesh_holds_the_walls()) << "cut " << i;
    }
}

TEST(TrunkGrid, ValidateRejectsSizesThatCannotMakeAField) {
    struct Case {
        float blockSize;
        int resX, resY;
        float depth;
        const char* field;  // null when valid
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A depth of 0 is accepted, and so is a block of 0.001, which is still 100 integer steps wide.
    // The 100000 x 100000 field has two positive sizes but 1e10 blocks, more than a 32-bit int can
    // count, and is reported under resolutionX.
    const Case cases[] = {
        {2.0f, 15, 20, 1.0f, nullptr},
        {0.001f, 1, 1, 0.0f, nullptr},
        {0.0f, 10, 10, 1.0f, "blockSize"},
        {-2.0f, 10, 10, 1.0f, "blockSize"},
        {nan, 10, 10, 1.0f, "blockSize"},
        {2e7f, 10, 10, 1.0f, "blockSize"},
        {2.0f, 0, 10, 1.0f, "resolutionX"},
        {2.0f, 10, -1, 1.0f, "resolutionY"},
        {2.0f, 100000, 100000, 1.0f, "resolutionX"},
        {2.0f, 10, 10, nan, "depth"},
    };
    for (const Case& c : cases) {
        const auto r = TrunkGrid::Validate(c.blockSize, c.resX, c.resY, c.depth);
        EXPECT_EQ(r.ok(), c.field == nullptr) << c.blockSize << " " << c.resX << " " << c.resY;
        // The error is read only when there is one and a name is expected. A wrong verdict has
        // already been reported by the check above.
        if (!r.ok() && c.field) {
            EXPECT_EQ(r.error().field, c.field);
        }
    }
}

}  // namespace
}  // namespace game
