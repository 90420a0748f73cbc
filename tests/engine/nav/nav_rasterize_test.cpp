// The split rasteriser must build exactly the heightfield Recast's own rasteriser builds, merging
// included, since tiles mix cached spans with freshly rasterised ones.
#include "engine/nav/nav_rasterize.h"

#include <gtest/gtest.h>
#include <recastnavigation/Recast.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The three corners lie one after another as x, y, z, so v, v + 3 and v + 6 point at them as
// Recast expects.
struct Tri {
    float v[9];
    unsigned char area;
};

// Recast allocates heightfields with its own allocator, so they must go back through its free
// function and not through delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, HeightfieldDeleter>;

// A 46 x 46 tile of 0.2 cells and 0.1 heights, as the game's tiles are, off the origin.
Heightfield make_field(rcContext& ctx) {
    Heightfield hf(rcAllocHeightfield());
    const float bmin[3] = {-7.8f, 0.0f, -1.4f};
    // The upper corner is derived from the cell count: 46 cells of 0.2 are 9.2, so x runs from
    // -7.8 to 1.4 and z from -1.4 to 7.8.
    const float bmax[3] = {bmin[0] + 46 * 0.2f, 20.0f, bmin[2] + 46 * 0.2f};
    // An EXPECT, since gtest's ASSERT macros return void and cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, 46, 46, bmin, bmax, 0.2f, 0.1f));
    return hf;
}

// Walks both span lists of each column in step and describes the first mismatch; an empty string
// means the fields are equal. Both must have the same size, as the column count is taken from the
// first.
std::string first_difference(const rcHeightfield& a, const rcHeightfield& b) {
    for (int i = 0; i < a.width * a.height; ++i) {
        const rcSpan* s = a.spans[i];
        const rcSpan* t = b.spans[i];
        for (; s && t; s = s->next, t = t->next)
            if (s->smin != t->smin || s->smax != t->smax || s->area != t->area)
                return "column " + std::to_string(i) + ": [" + std::to_string(s->smin) + ", " +
                       std::to_string(s->smax) + "] area " + std::to_string(s->area) + " vs [" +
                       std::to_string(t->smin) + ", " + std::to_string(t->smax) + "] area " +
                       std::to_string(t->area);
        // The loop stops when either list ends, so a span left over on one side means that side
        // has more.
        if (s || t) return "column " + std::to_string(i) + ": span counts differ";
    }
    return "";
}

// Feeds the same triangles to Recast's rasteriser and to the split one, each into its own field,
// and returns their first difference. Triangles go in one at a time and in the same order on both
// sides, because merging depends on what a column already holds.
std::string compare(const std::vector<Tri>& tris, int merge) {
    rcContext ctx(false);
    Heightfield recast = make_field(ctx), split = make_field(ctx);
    // The grid is copied from the field rather than worked out again, so both sides cut with
    // identical floats.
    eng::SpanGrid g;
    g.w = split->width;
    g.h = split->height;
    std::copy(std::begin(split->bmin), std::end(split->bmin), g.bmin);
    std::copy(std::begin(split->bmax), std::end(split->bmax), g.bmax);
    g.cs = split->cs;
    g.ch = split->ch;
    std::vector<eng::NavSpan> spans;
    for (const Tri& t : tris) {
        EXPECT_TRUE(rcRasterizeTriangle(&ctx, t.v, t.v + 3, t.v + 6, t.area, *recast, merge));
        spans.clear();
        // Spans come out without an area; the triangle's area and the merge threshold enter only
        // in add_span.
        eng::rasterize_spans(t.v, t.v + 3, t.v + 6, g, spans);
        for (const eng::NavSpan& s : spans)
            EXPECT_TRUE(eng::add_span(*split, s.x, s.z, s.smin, s.smax, t.area, merge));
    }
    return first_difference(*recast, *split);
}

// Where the rasteriser cuts between cells x and x + 1 (and rows likewise), in its own float sums.
float column_line(int x) {
    // The order of the sums matters: folding them into (x + 1) * 0.2 could round differently and
    // miss the cut line by a bit. Column 5 gives -7.8 + 1.0 + 0.2, about -6.6.
    return (-7.8f + static_cast<float>(x) * 0.2f) + 0.2f;
}
float row_line(int z) {
    return (-1.4f + static_cast<float>(z) * 0.2f) + 0.2f;
}

TEST(NavRasterize, SplitRasterisingBuildsRecastsHeightfield) {
    // These lines lie at about x -6.6 and -5.8 and z -0.4 and 0.4, all well inside the field.
    const float lx = column_line(5), lx2 = column_line(9), lz = row_line(4), lz2 = row_line(8);
    const struct {
        const char* name;
        std::vector<Tri> tris;
    } cases[] = {
        {"ground larger than the tile",
         {{{-15, 0, -20, -15, 0, 20, 15, 0, 20}, 1}, {{-15, 0, -20, 15, 0, 20, 15, 0, -20}, 1}}},
        {"wall over ground, merged",
         {{{-15, 0, -20, -15, 0, 20, 15, 0, 20}, 1},
          {{-2, 0, 0.5f, 3, 0, 0.5f, 3, 1, 0.5f}, RC_NULL_AREA},
          {{-2, 0, 0.5f, 3, 1, 0.5f, -2, 1, 0.5f}, RC_NULL_AREA},
          {{-15, 0, -20, 15, 0, 20, 15, 0, -20}, 1}}},
        {"edges on cell lines",
         {{{-7.8f, 0.3f, -1.4f, -7.0f, 0.3f, -1.4f, -7.0f, 0.3f, -0.6f}, 2},
          {{-5.0f, 0.0f, 1.0f, -4.0f, 0.0f, 1.0f, -4.0f, 0.0f, 2.0f}, 1}}},
        {"corners exactly on the cut lines",
         {{{lx, 0.4f, lz, lx2, 0.4f, lz, lx2, 0.4f, lz2}, 1},
          {{lx, 0.0f, lz, lx, 1.0f, lz2, lx, 0.0f, lz2}, 1},
          {{lx, 0.2f, lz - 0.1f, lx2, 0.2f, lz, lx, 0.2f, lz2}, 2}}},
        {"inside one cell",
         {{{-3.05f, 0.2f, 2.05f, -3.01f, 0.2f, 2.05f, -3.01f, 0.25f, 2.09f}, 1}}},
        {"degenerate", {{{0, 0, 0, 0, 0, 0, 1, 0, 1}, 1}, {{0, 0, 0, 1, 0, 1, 2, 0, 2}, 1}}},
        {"partly outside, below and above",
         {{{-20, -1, 3, 5, 3, 3, 5, 25, 6}, 1},
          {{0, -5, 0, 1, -5, 0, 1, -4, 1}, 1},
          {{0, 21, 0, 1, 21, 0, 1, 22, 1}, 1}}},
        {"slope and overhang",
         {{{-6, 0, 0, 0, 3, 0, 0, 3, 5}, 1},
          {{-6, 0, 0, 0, 3, 5, -6, 0, 5}, 1},
          {{-5, 2.2f, 1, -1, 2.2f, 1, -1, 2.2f, 4}, RC_NULL_AREA}}},
    };
    // The threshold counts height cells: with 0 only spans with equal tops combine their areas,
    // with 3 tops up to 0.3 apart do.
    for (const auto& c : cases)
        for (int merge : {0, 3}) EXPECT_EQ(compare(c.tris, merge), "") << c.name;
}

// All 60 triangles of a round pile into one field, so spans overlap and merge in many orders. The
// fixed seed keeps the generator's sequence the same from run to run.
TEST(NavRasterize, RandomTrianglesInAnyOrderMatchRecast) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-10.0f, 4.0f), y(-0.5f, 3.0f), small(-0.6f, 0.6f);
    std::uniform_int_distribution<int> area(0, 3);
    for (int round = 0; round < 20; ++round) {
        std::vector<Tri> tris(60);
        for (Tri& t : tris) {
            // Centres range over x -10 to 4 and z -7 to 7, partly beyond the field, so clipping at
            // its borders is exercised too.
            const float cx = xz(rng), cz = xz(rng) + 3.0f, cy = y(rng);
            for (int k = 0; k < 3; ++k) {
                // Half the triangles are small walls and floors of the snow's size, half large.
                const float scale = (round % 2) ? 6.0f : 1.0f;
                // Odd rounds spread corners up to 3.6 from the centre, even ones up to 0.6, which
                // is three cells. Height is left unscaled.
                t.v[k * 3] = cx + small(rng) * scale;
                t.v[k * 3 + 1] = cy + small(rng);
                t.v[k * 3 + 2] = cz + small(rng) * scale;
            }
            // Area 0 is Recast's null area, so unwalkable spans are mixed with walkable ones.
            t.area = static_cast<unsigned char>(area(rng));
        }
        EXPECT_EQ(compare(tris, 3), "") << "round " << round;
    }
}

// Flat triangles take a shorter way through the row (only its two end cells are clipped); it must
// cover exactly the cells Recast's does, corners on the cut lines included.
TEST(NavRasterize, FlatTrianglesMatchRecastOnAndOffTheCutLines) {
    std::mt19937 rng(11);
    // Cell 44 gives the last cut inside the field, at x about 1.2; the next would be its far edge.
    // The coin comes up 0 one time in three.
    std::uniform_int_distribution<int> cell(0, 44), coin(0, 2);
    std::uniform_real_distribution<float> off(-0.3f, 0.3f), y(-0.5f, 3.0f);
    for (int round = 0; round < 40; ++round) {
        std::vector<Tri> tris(50);
        for (Tri& t : tris) {
            // One height shared by all three corners keeps the triangle flat; a third of them lie
            // exactly on the field's floor.
            const float h = coin(rng) == 0 ? 0.0f : y(rng);
            for (int k = 0; k < 3; ++k) {
                // A corner on a cut line, or near one.
                t.v[k * 3] = column_line(cell(rng)) + (coin(rng) == 0 ? off(rng) : 0.0f);
                t.v[k * 3 + 1] = h;
                t.v[k * 3 + 2] = row_line(cell(rng)) + (coin(rng) == 0 ? off(rng) : 0.0f);
            }
            // The third corner takes the second's x, so their edge has constant x, exactly on a
            // cut line when the second corner got no offset.
            if (coin(rng) == 0) t.v[6] = t.v[3];  // an edge along a column line
            t.area = 1;
        }
        EXPECT_EQ(compare(tris, 3), "") << "round " << round;
    }
}

}  // namespace
