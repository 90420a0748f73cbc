#include "game/snow/dirt_stamp.h"

#include <algorithm>
#include <cassert>

namespace game {

double StampDirtBrush(eng::Texture& mask, const eng::Texture& brush, std::int64_t px,
                      std::int64_t py, int mult, eng::PixelRect* touched) {
    assert(mask.format() != eng::TextureFormat::Alpha8);
    if (touched) *touched = {};
    if (mult <= 0) return 0.0;
    const std::int64_t sw = std::int64_t{brush.width()} * mult;
    const std::int64_t sh = std::int64_t{brush.height()} * mult;
    const std::int64_t x0 = px - sw / 2, y0 = py - sh / 2;
    // Only the part of the stamp over the mask.
    const std::int64_t i_begin = std::max<std::int64_t>(0, -x0);
    const std::int64_t i_end = std::min<std::int64_t>(sw, mask.width() - x0);
    const std::int64_t j_begin = std::max<std::int64_t>(0, -y0);
    const std::int64_t j_end = std::min<std::int64_t>(sh, mask.height() - y0);
    if (i_begin >= i_end || j_begin >= j_end) return 0.0;
    if (touched)
        *touched = {static_cast<int>(x0 + i_begin), static_cast<int>(y0 + j_begin),
                    static_cast<int>(i_end - i_begin), static_cast<int>(j_end - j_begin)};

    // Every pixel is touched once, so the visiting order changes nothing in the mask; rows go
    // outermost to walk the image in memory order.
    double removed = 0.0;
    for (std::int64_t j = j_begin; j < j_end; ++j) {
        eng::Color* out = mask.row(static_cast<int>(y0 + j)).data() + (x0 + i_begin);
        const eng::Color* in = brush.row(static_cast<int>(j / mult)).data();
        // Brush column i / mult, stepped without a division per pixel.
        int bx = static_cast<int>(i_begin / mult), sub = static_cast<int>(i_begin % mult);
        double row_removed = 0.0;
        for (std::int64_t i = i_begin; i < i_end; ++i, ++out) {
            // Clamped, so the product stays a value an 8-bit mask keeps exactly as written.
            const float b = eng::clamp01(in[bx].g);
            const float m = out->g;
            const float kept = b * m;
            *out = eng::Color(0.0f, kept, 0.0f, 1.0f);
            row_removed += static_cast<double>(m) - static_cast<double>(kept);
            if (++sub == mult) {
                sub = 0;
                ++bx;
            }
        }
        removed += row_removed;
    }
    return removed;
}

}  // namespace game
