#pragma once
// PNG files of RGBA8 images (screenshots). Rows are given top row first, as a PNG stores them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace eng {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel, row-major, top row first
    // Pixel (x, y) with y counted from the top; out-of-range reads give zeros.
    std::array<std::uint8_t, 4> at(int x, int y) const;
};

Result<void> write_png(const std::string& path, const RgbaImage& image);
Result<RgbaImage> read_png(const std::string& path);

}  // namespace eng
