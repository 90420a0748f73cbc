#pragma once
// Stamping a brush into a snow mask. A mask pixel's green is the snow on that spot (0 clean, 1
// full); the brush's green is the share of snow that stays under it (1 keeps, 0 wipes). One brush
// pixel covers mult x mult mask pixels.
#include <cstdint>

#include "engine/render/texture.h"

namespace game {

// Stamps brush centred on mask pixel (px, py): the stamp is (brush width x mult) by (brush height
// x mult) pixels with its corner at (px - sw / 2, py - sh / 2); only pixels inside the mask change.
// Each touched pixel becomes red 0, green b x m, blue 0, alpha 1 (b the brush's green, m the
// mask's). Returns the green removed: the sum of m - b x m over the touched pixels, summed in
// double so that a stamp's few thousand small terms lose nothing. With the mask keeping float
// green this is what the mask lost. Does not mark the mask for upload; touched, when given,
// receives the rectangle of mask pixels the stamp covered (empty when none). Allocates nothing.
// The mask must be a four-channel texture.
double StampDirtBrush(eng::Texture& mask, const eng::Texture& brush, std::int64_t px,
                      std::int64_t py, int mult, eng::PixelRect* touched = nullptr);

}  // namespace game
