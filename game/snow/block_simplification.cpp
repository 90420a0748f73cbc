/*
 * Thins a polygon of integer points with the Ramer-Douglas-Peucker method, then cuts the remaining
 * closed outline into open runs that leave out the segments along the block's border. Both the
 * thinning and the border test measure against currentLowerPoint and currentUpperPoint, so these
 * and epsilon must be set before Execute.
 */
#include "game/snow/block_simplification.h"

namespace game {

// One bit for each border side the point is on, two at a corner, 0 inside. Two neighbouring points
// that share a bit have their segment on that side.
std::int32_t BlockSimplification::GetMask(IntPoint p) {
    std::int32_t mask = 0;
    if (p.X == currentLowerPoint.X) mask |= Left;
    if (p.X == currentUpperPoint.X) mask |= Right;
    if (p.Y == currentLowerPoint.Y) mask |= Bottom;
    if (p.Y == currentUpperPoint.Y) mask |= Top;
    return mask;
}

bool BlockSimplification::PointNotLieOnEdges(IntPoint p) {
    return p.X - currentLowerPoint.X - epsilon >= 1 && p.Y - currentLowerPoint.Y - epsilon >= 1 &&
           currentUpperPoint.X - p.X - epsilon >= 1 && currentUpperPoint.Y - p.Y - epsilon > 0;
}

void BlockSimplification::RamerDouglasPeucker(const Polygon& polygon,
                                              std::vector<std::int32_t>& flags, int a, int b,
                                              int& removeCount) {
    // Without a point between a and b there is nothing to remove.
    if (b - a < 2) return;
    const VectorEx::Line line(polygon[a], polygon[b]);
    // Strictly greater replaces, so the first of equal points wins; a NaN distance (from a
    // zero-length chord) never does, and such a chord then removes its inner points.
    float farthest = 0.0f;
    int index = a + 1;
    for (int i = a + 1; i < b; ++i) {
        const float d = line.GetDistance(polygon[i]);
        if (d > farthest) {
            farthest = d;
            index = i;
        }
    }
    if (farthest > static_cast<float>(epsilon)) {
        // Both halves share the farthest point as an end, and ends are never flagged, so it is
        // kept.
        RamerDouglasPeucker(polygon, flags, a, index, removeCount);
        RamerDouglasPeucker(polygon, flags, index, b, removeCount);
        return;
    }
    for (int i = a + 1; i < b; ++i) {
        if (PointNotLieOnEdges(polygon[i])) {
            flags[i] = 1;
            ++removeCount;
        }
    }
}

std::optional<Polygon> BlockSimplification::Execute(const Polygon& polygon,
                                                    std::vector<std::vector<eng::Vec2>>& outEdges) {
    const int n = static_cast<int>(polygon.size());
    if (n < 2) return std::nullopt;
    std::vector<std::int32_t> flags(n, 0);
    int removeCount = 0;
    // The first and last points are never flagged, so at least two remain and masks[0] below is
    // valid.
    if (epsilon >= 1) RamerDouglasPeucker(polygon, flags, 0, n - 1, removeCount);

    Polygon result;
    result.reserve(n - removeCount);
    std::vector<std::int32_t> masks;
    masks.reserve(n - removeCount);
    for (int i = 0; i < n; ++i) {
        if (flags[i] == 1) continue;
        result.push_back(polygon[i]);
        masks.push_back(GetMask(polygon[i]));
    }

    const std::size_t L = result.size();
    std::vector<eng::Vec2> run;
    auto close_run = [&] {
        // A run of one point has no segment and is dropped.
        if (run.size() >= 2) outEdges.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t k = 0; k < L; ++k) {
        const std::size_t prev = (k + L - 1) % L;
        if ((masks[k] & masks[prev]) != 0) close_run();  // the segment prev-k runs along the border
        run.push_back(VectorEx::ToVector2f(result[k]));
    }
    // The closing segment from the last point back to the first. For a polygon of just the block's
    // four corners every neighbouring pair shares a side, so each run is cut to one point and
    // outEdges gains nothing.
    if ((masks[0] & masks[L - 1]) != 0) close_run();
    run.push_back(VectorEx::ToVector2f(result[0]));
    if (run.size() >= 2) outEdges.push_back(std::move(run));
    return result;
}

}  // namespace game
