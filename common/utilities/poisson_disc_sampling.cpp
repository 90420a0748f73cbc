/*
 * Scatters points by growing outward from existing ones. GeneratePoints picks a random spawn
 * point, tries candidates in a ring around it, and has IsValid check each against the grid before
 * it is stored. An accepted candidate becomes a spawn point too, and one whose tries all fail is
 * retired, so the loop ends when the spawn list is empty.
 */
#include "common/utilities/poisson_disc_sampling.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace game {
namespace {

constexpr float kSqrt2 = 1.4142135f;
constexpr float kPi = 3.1415927f;

// Column (or row) of a coordinate, clamped into the grid: x just below w can round x / c up to
// the column count.
int CellIndex(float v, float cellSize, int count) {
    int i = static_cast<int>(std::clamp(v / cellSize, 0.0f, static_cast<float>(count - 1)));
    return std::clamp(i, 0, count - 1);
}

}  // namespace

bool PoissonDiscSampling::IsValid(eng::Vec2 candidate, eng::Vec2 size, float cellSize, float radius,
                                  const std::vector<eng::Vec2>& points, const Grid& grid) {
    // Written as a negated conjunction so that a NaN coordinate is rejected as well.
    if (!(candidate.x >= 0.0f && candidate.x < size.x && candidate.y >= 0.0f &&
          candidate.y < size.y))
        return false;
    int col = CellIndex(candidate.x, cellSize, grid.cols);
    int row = CellIndex(candidate.y, cellSize, grid.rows);
    const float r2 = radius * radius;
    // A reach of 2 is enough: a point three cells away is separated by at least two full cells, 2
    // * radius / sqrt(2) or about 1.41 radii.
    auto clashes = [&](int reach) {
        int c0 = std::max(0, col - reach), c1 = std::min(col + reach, grid.cols - 1);
        int r0 = std::max(0, row - reach), r1 = std::min(row + reach, grid.rows - 1);
        for (int r = r0; r <= r1; ++r) {
            const int* cells = &grid.cells[static_cast<std::size_t>(r) * grid.cols];
            for (int c = c0; c <= c1; ++c) {
                int index = cells[c] - 1;
                if (index < 0) continue;
                eng::Vec2 d = candidate - points[static_cast<std::size_t>(index)];
                // A point at exactly the radius does not clash.
                if (d.x * d.x + d.y * d.y < r2) return true;
            }
        }
        return false;
    };
    // Most clashes sit in the 3 x 3 cells around the candidate: look there first, then in the
    // whole 5 x 5 neighbourhood.
    if (clashes(1) || clashes(2)) return false;
    return true;
}

std::vector<eng::Vec2> PoissonDiscSampling::GeneratePoints(float radius, eng::Vec2 size, int tries,
                                                           eng::Random* random) {
    std::vector<eng::Vec2> points;
    const bool sane = std::isfinite(radius) && radius > 0.0f && std::isfinite(size.x) &&
                      std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f;
    // A cell's diagonal then equals the radius, so a cell never needs to hold more than one point
    // and a single int per cell suffices.
    const float cellSize = radius / kSqrt2;
    // Rounded up so that a partial last cell is counted: width 10 with radius 1 gives 14.14, hence
    // 15 columns. The counts stay in double until the limit check, as a huge ratio would not fit
    // an int.
    const double cols = sane ? std::ceil(static_cast<double>(size.x) / cellSize) : 0.0;
    const double rows = sane ? std::ceil(static_cast<double>(size.y) / cellSize) : 0.0;
    if (!sane || cols * rows > static_cast<double>(kMaxGridCells)) {
        eng::log::error("Poisson disc sampling: radius " + std::to_string(radius) + " over " +
                        std::to_string(size.x) + " x " + std::to_string(size.y) +
                        (sane ? " needs too many grid cells" : " is not a valid region"));
        return points;
    }
    eng::Random& rng = random ? *random : eng::Random::cosmetic();
    Grid grid;
    grid.cols = std::max(1, static_cast<int>(cols));
    grid.rows = std::max(1, static_cast<int>(rows));
    grid.cells.assign(static_cast<std::size_t>(grid.cols) * grid.rows, 0);

    // The centre only seeds the search and is not a result. In a 1 x 1 region with radius 1 the
    // corners are just 0.71 away, so no candidate fits and the list is empty.
    std::vector<eng::Vec2> spawn{size * 0.5f};
    while (!spawn.empty()) {
        std::size_t index =
            static_cast<std::size_t>(rng.range_int(0, static_cast<int>(spawn.size())));
        eng::Vec2 s = spawn[index];
        bool accepted = false;
        for (int i = 0; i < tries; ++i) {
            float angle = rng.value_closed() * kPi * 2.0f;
            // Anything nearer than one radius would clash with an accepted spawn point.
            float distance = rng.range_closed(radius, 2.0f * radius);
            float sine, cosine;
            ::sincosf(angle, &sine, &cosine);
            eng::Vec2 candidate = s + distance * eng::Vec2(sine, cosine);
            if (!IsValid(candidate, size, cellSize, radius, points, grid)) continue;
            points.push_back(candidate);
            spawn.push_back(candidate);
            // The point is pushed first, so size() is already its 1-based index and 0 can keep
            // meaning empty.
            grid.at(CellIndex(candidate.x, cellSize, grid.cols),
                    CellIndex(candidate.y, cellSize, grid.rows)) = static_cast<int>(points.size());
            accepted = true;
            break;
        }
        if (!accepted) spawn.erase(spawn.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return points;
}

}  // namespace game
