#include "engine/render/texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

Texture::Texture(int width, int height, TextureFormat format, Color fill)
    : width_(width), height_(height), format_(format) {
    assert(width >= 0 && height >= 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                   stored(fill));
}

void Texture::fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), stored(c)); }

void Texture::copy_pixels(const Texture& src) {
    assert(src.width_ == width_ && src.height_ == height_);
    if (src.width_ != width_ || src.height_ != height_) return;
    if (src.format_ == format_) {
        pixels_ = src.pixels_;
        return;
    }
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = stored(src.pixels_[i]);
}

void Texture::read_pixels(const Texture& src, int x, int y, int w, int h, int dst_x, int dst_y) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            if (!src.contains(sx, sy)) continue;
            set_pixel(dst_x + i, dst_y + j, src.pixel(sx, sy));
        }
    }
}

void Texture::apply() {
    ++version_;
    upload_pending_ = true;
}

bool Texture::take_upload() {
    bool was = upload_pending_;
    upload_pending_ = false;
    return was;
}

namespace {
// NaN counts as 0 so that a bad pixel cannot reach the integer conversion.
std::uint8_t to_byte(float v) {
    v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

std::vector<std::uint8_t> Texture::quantised() const {
    std::vector<std::uint8_t> out;
    if (format_ == TextureFormat::Rgba8) {
        out.reserve(pixels_.size() * 4);
        for (const Color& c : pixels_) {
            out.push_back(to_byte(c.r));
            out.push_back(to_byte(c.g));
            out.push_back(to_byte(c.b));
            out.push_back(to_byte(c.a));
        }
    } else if (format_ == TextureFormat::Alpha8) {
        out.reserve(pixels_.size());
        for (const Color& c : pixels_) out.push_back(to_byte(c.a));
    }
    return out;
}

}  // namespace eng
