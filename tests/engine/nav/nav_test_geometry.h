#pragma once
// Test geometry in the shapes the game feeds the navigation builder: a flat ground quad and
// vertical wall bands around polygon outlines, built like the snow field's edge mesh.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh.h"

namespace navtest {

using eng::Vec2;
using eng::Vec3;

// A flat quad on y = 0 spanning [x0, x1] x [z0, z1].
inline eng::MeshPtr ground(float x0, float z0, float x1, float z1) {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    m->triangles = {0, 1, 3, 3, 1, 2};
    return m;
}

// Appends a vertical band of height `depth` along the closed outline (x, z points) to `m`,
// one quad per edge, including the edge from the last point back to the first.
inline void add_band(eng::Mesh& m, const std::vector<Vec2>& outline, float depth) {
    const auto j0 = static_cast<std::uint32_t>(m.vertices.size());
    const auto n = static_cast<std::uint32_t>(outline.size());
    for (const Vec2& p : outline) {
        m.vertices.push_back({p.x, 0.0f, p.y});
        m.vertices.push_back({p.x, depth, p.y});
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t j = j0 + 2 * k;
        const std::uint32_t d = k + 1 == n ? j0 : j + 2;
        const std::uint32_t e = k + 1 == n ? j0 + 1 : j + 3;
        m.triangles.insert(m.triangles.end(), {j, d, j + 1, d, e, j + 1});
    }
}

// The outline of the rectangle [x0, x1] x [z0, z1].
inline std::vector<Vec2> rect(float x0, float z0, float x1, float z1) {
    return {{x0, z1}, {x0, z0}, {x1, z0}, {x1, z1}};
}

// A snow strip across z in [z0, z1] from x = x0 to x1, with an optional cleared gap
// [gap_x0, gap_x1] cut through it (no gap when gap_x0 >= gap_x1).
inline void set_strip(eng::Mesh& m, float x0, float x1, float z0, float z1, float depth,
                      float gap_x0 = 0, float gap_x1 = 0) {
    m.vertices.clear();
    m.triangles.clear();
    if (gap_x0 < gap_x1) {
        add_band(m, rect(x0, z0, gap_x0, z1), depth);
        add_band(m, rect(gap_x1, z0, x1, z1), depth);
    } else {
        add_band(m, rect(x0, z0, x1, z1), depth);
    }
    m.mark_changed();
}

// A grid of square snow blocks (size `block`) over [x0, x0 + nx*block] x [z0, z0 + nz*block],
// like the snow field's walls before any cut.
inline void set_block_grid(eng::Mesh& m, float x0, float z0, int nx, int nz, float block,
                           float depth) {
    m.vertices.clear();
    m.triangles.clear();
    for (int x = 0; x < nx; ++x)
        for (int z = 0; z < nz; ++z)
            add_band(
                m, rect(x0 + x * block, z0 + z * block, x0 + (x + 1) * block, z0 + (z + 1) * block),
                depth);
    m.mark_changed();
}

}  // namespace navtest
