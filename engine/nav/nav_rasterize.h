#pragma once
// Recast's triangle rasteriser split in two: rasterize_spans lists the spans a triangle covers on
// a heightfield grid, add_span puts one into the heightfield. Rasterising a triangle and adding
// its spans in the order listed builds the very heightfield rcRasterizeTriangle builds, so a
// tile can keep each triangle's spans and rasterise only the triangles that are new.
#include <cstdint>
#include <vector>

struct rcHeightfield;

namespace eng {

// One voxel column's span from one triangle, on a heightfield grid.
struct NavSpan {
    std::uint32_t x, z;
    std::uint16_t smin, smax;
};

// A heightfield's grid: its size in cells, its box, its cell size and height.
struct SpanGrid {
    int w = 0, h = 0;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    float cs = 0, ch = 0;
};

// Appends the spans of triangle (v0, v1, v2) to `out`, in the order Recast adds them.
void rasterize_spans(const float* v0, const float* v1, const float* v2, const SpanGrid& g,
                     std::vector<NavSpan>& out);

// Adds a span to column (x, y) of `hf` merging as Recast does; false when out of memory.
bool add_span(rcHeightfield& hf, int x, int y, unsigned smin, unsigned smax, unsigned char area,
              int flag_merge_thr);

}  // namespace eng
