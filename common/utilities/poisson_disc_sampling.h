#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace game {

// Evenly spread random points in [0, w) x [0, h): no two closer than the radius, grown outward
// from the region's centre until no candidate fits. A background grid of cells radius / sqrt(2)
// wide keeps each validity test to at most 25 cells.
class PoissonDiscSampling {
  public:
    // Grids larger than this are refused (one error, empty result) instead of allocated.
    static constexpr long long kMaxGridCells = 4'000'000;

    // Draws from the cosmetic random stream unless another stream is given. A radius <= 0, a
    // non-finite or non-positive size, or a grid over kMaxGridCells cells gives an empty list and
    // one error line naming the values.
    static std::vector<eng::Vec2> GeneratePoints(float radius, eng::Vec2 sampleRegionSize,
                                                 int numSamplesBeforeRejection = 30,
                                                 eng::Random* random = nullptr);

    // The grid: cols x rows cells, each 0 (empty) or the 1-based index of its point.
    struct Grid {
        int cols = 0, rows = 0;
        std::vector<int> cells;
        int& at(int c, int r) { return cells[static_cast<std::size_t>(r) * cols + c]; }
        int at(int c, int r) const { return cells[static_cast<std::size_t>(r) * cols + c]; }
    };
    static bool IsValid(eng::Vec2 candidate, eng::Vec2 sampleRegionSize, float cellSize,
                        float radius, const std::vector<eng::Vec2>& points, const Grid& grid);
};

}  // namespace game
