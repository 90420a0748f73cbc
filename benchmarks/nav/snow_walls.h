#pragma once
// A car-park-sized snow field for the navigation benchmarks: a grid of square blocks, each
// holding its remaining snow as integer polygons, cut by circles with the clipping library, and
// an edge mesh of vertical bands around every outline, laid out like the game's snow walls
// (block space x, y; wall height along local z).
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "engine/render/mesh.h"

namespace navbench {

class SnowWalls {
public:
    static constexpr double kScale = 100000.0;

    SnowWalls(int nx, int ny, float block, float depth) : nx_(nx), ny_(ny), block_(block), depth_(depth) {
        const auto s = static_cast<ClipperLib::cInt>(block * kScale);
        blocks_.resize(static_cast<std::size_t>(nx) * ny);
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y)
                blocks_[x + nx * y] = {{{x * s, (y + 1) * s}, {x * s, y * s}, {(x + 1) * s, y * s}, {(x + 1) * s, (y + 1) * s}}};
        rebuild_mesh();
    }

    // Removes a circle (24-gon) of diameter d at (cx, cy) from every block it overlaps.
    void cut(double cx, double cy, double d) {
        ClipperLib::Path circle;
        for (int i = 0; i < 24; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / 24.0;
            circle.push_back({static_cast<ClipperLib::cInt>((cx + 0.5 * d * std::cos(a)) * kScale),
                              static_cast<ClipperLib::cInt>((cy + 0.5 * d * std::sin(a)) * kScale)});
        }
        const int x0 = std::max(0, static_cast<int>((cx - d) / block_)), x1 = std::min(nx_ - 1, static_cast<int>((cx + d) / block_));
        const int y0 = std::max(0, static_cast<int>((cy - d) / block_)), y1 = std::min(ny_ - 1, static_cast<int>((cy + d) / block_));
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                ClipperLib::Clipper c;
                c.AddPaths(blocks_[x + nx_ * y], ClipperLib::ptSubject, true);
                c.AddPath(circle, ClipperLib::ptClip, true);
                ClipperLib::Paths result;
                c.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
                blocks_[x + nx_ * y] = std::move(result);
            }
        rebuild_mesh();
    }

    const eng::MeshPtr& mesh() const { return mesh_; }

private:
    void rebuild_mesh() {
        eng::Mesh& m = *mesh_;
        m.vertices.clear();
        m.triangles.clear();
        for (const ClipperLib::Paths& polys : blocks_)
            for (const ClipperLib::Path& p : polys) {
                const auto j0 = static_cast<std::uint32_t>(m.vertices.size());
                const auto n = static_cast<std::uint32_t>(p.size());
                for (const ClipperLib::IntPoint& q : p) {
                    const float x = static_cast<float>(q.X / kScale), y = static_cast<float>(q.Y / kScale);
                    m.vertices.push_back({x, y, 0.0f});
                    m.vertices.push_back({x, y, depth_});
                }
                for (std::uint32_t k = 0; k < n; ++k) {
                    const std::uint32_t j = j0 + 2 * k, d = k + 1 == n ? j0 : j + 2, e = k + 1 == n ? j0 + 1 : j + 3;
                    m.triangles.insert(m.triangles.end(), {j, d, j + 1, d, e, j + 1});
                }
            }
        m.mark_changed();
    }

    int nx_, ny_;
    float block_, depth_;
    std::vector<ClipperLib::Paths> blocks_;
    eng::MeshPtr mesh_ = std::make_shared<eng::Mesh>();
};

}  // namespace navbench
