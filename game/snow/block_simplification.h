#pragma once
// Outline simplification for one block (Ramer-Douglas-Peucker that never removes points on the
// block's border) and the split of an outline into the runs that do not lie along that border.
// The tolerance and the bounds are per-thread state: the snow field writes the bounds before it
// rebuilds each block, and worlds on other threads have their own.
#include <cstdint>
#include <optional>
#include <vector>

#include "game/snow/vector_ex.h"

namespace game {

struct BlockSimplification {
    enum EdgeBit : std::int32_t { Left = 1, Right = 2, Bottom = 4, Top = 8 };

    // In integer units. Zero (the game's): simplification is off and Execute removes nothing.
    static inline thread_local std::int64_t epsilon = 0;
    // Lower-left and upper-right corner of the block being processed.
    static inline thread_local IntPoint currentLowerPoint{};
    static inline thread_local IntPoint currentUpperPoint{};

    static std::int32_t GetMask(IntPoint p);
    // Strictly inside the current bounds by more than epsilon on every side.
    static bool PointNotLieOnEdges(IntPoint p);
    // Marks with 1 in flags the points strictly between a and b that the chord a-b represents
    // within epsilon and that lie off the border; adds them to removeCount.
    static void RamerDouglasPeucker(const Polygon& polygon, std::vector<std::int32_t>& flags, int a,
                                    int b, int& removeCount);
    // The kept points, and in outEdges the border-free runs (closed back to the first point).
    // Nothing for fewer than 2 points, and outEdges is then left as it was.
    static std::optional<Polygon> Execute(const Polygon& polygon,
                                          std::vector<std::vector<eng::Vec2>>& outEdges);
};

}  // namespace game
