#include "game/snow/dirt_stamp.h"

#include <algorithm>

namespace game {

double StampDirtBrush(eng::Texture& mask, const eng::Texture& brush, std::int64_t px,
                      std::int64_t py, int mult) {
    if (mult <= 0) return 0.0;
    const std::int64_t sw = std::int64_t{brush.width()} * mult;
    const std::int64_t sh = std::int64_t{brush.height()} * mult;
    const std::int64_t x0 = px - sw / 2, y0 = py - sh / 2;
    // Only the part of the stamp over the mask; the visiting order stays columns outer, rows inner.
    const std::int64_t i_begin = std::max<std::int64_t>(0, -x0);
    const std::int64_t i_end = std::min<std::int64_t>(sw, mask.width() - x0);
    const std::int64_t j_begin = std::max<std::int64_t>(0, -y0);
    const std::int64_t j_end = std::min<std::int64_t>(sh, mask.height() - y0);

    double removed = 0.0;
    for (std::int64_t i = i_begin; i < i_end; ++i) {
        const int x = static_cast<int>(x0 + i);
        const int bx = static_cast<int>(i / mult);
        for (std::int64_t j = j_begin; j < j_end; ++j) {
            const int y = static_cast<int>(y0 + j);
            const float b = brush.pixel(bx, static_cast<int>(j / mult)).g;
            const float m = mask.pixel(x, y).g;
            mask.set_pixel(x, y, eng::Color(0.0f, b * m, 0.0f, 1.0f));
            // What the mask now holds, so the amount can never drift from the pixels.
            removed += static_cast<double>(m) - static_cast<double>(mask.pixel(x, y).g);
        }
    }
    return removed;
}

}  // namespace game
