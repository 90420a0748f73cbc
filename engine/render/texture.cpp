/*
 * Writes the pixels of a CPU image, tracks which of them await upload and converts them to bytes.
 * Writing and marking are separate steps: fill(), copy_pixels() and read_pixels() leave the
 * pending region alone, so the caller follows them with apply(). That region grows with each
 * visible mark until take_upload() hands it over and empties it.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace eng {

Texture::Texture(int width, int height, TextureFormat format, Color fill)
    : width_(width), height_(height), format_(format) {
    assert(width >= 0 && height >= 0);
    pixels_ = std::make_shared<std::vector<Color>>(
        static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), stored(fill));
    pending_ = {0, 0, width_, height_};  // never uploaded yet
}

void Texture::fill(Color c) {
    // own_pixels() first detaches this image from copies that share its storage, so they keep
    // their old pixels.
    std::vector<Color>& px = own_pixels();
    std::fill(px.begin(), px.end(), stored(c));
}

void Texture::copy_pixels(const Texture& src) {
    assert(src.width_ == width_ && src.height_ == height_);
    if (src.width_ != width_ || src.height_ != height_) return;
    if (src.format_ == format_) {
        // Equal formats store colours alike, so sharing the storage is enough; a later write
        // through either texture makes the real copy.
        pixels_ = src.pixels_;
        return;
    }
    std::vector<Color>& px = own_pixels();
    const std::vector<Color>& from = *src.pixels_;
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = stored(from[i]);
}

void Texture::read_pixels(const Texture& src, int x, int y, int w, int h, int dst_x, int dst_y) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            // pixel() clamps to the edge, so without this test the border of src would be smeared
            // over the part outside it.
            if (!src.contains(sx, sy)) continue;
            set_pixel(dst_x + i, dst_y + j, src.pixel(sx, sy));
        }
    }
}

void Texture::apply() {
    apply({0, 0, width_, height_});
}

void Texture::apply(PixelRect r) {
    // Counted before clipping: a rectangle wholly outside the image raises the version but adds
    // nothing to upload.
    ++version_;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + std::max(r.width, 0), width_);
    const int y1 = std::min(r.y + std::max(r.height, 0), height_);
    if (x0 >= x1 || y0 >= y1) return;
    if (pending_.empty()) {
        pending_ = {x0, y0, x1 - x0, y1 - y0};
        return;
    }
    // The far edges are taken before x and y move. Pending x 2, width 4 merged with x 8, width 2
    // gives x 2, width 8.
    const int px1 = pending_.x + pending_.width, py1 = pending_.y + pending_.height;
    pending_.x = std::min(pending_.x, x0);
    pending_.y = std::min(pending_.y, y0);
    pending_.width = std::max(px1, x1) - pending_.x;
    pending_.height = std::max(py1, y1) - pending_.y;
}

PixelRect Texture::take_upload() {
    return std::exchange(pending_, PixelRect{});
}

namespace {
// NaN counts as 0 so that a bad pixel cannot reach the integer conversion.
std::uint8_t to_byte(float v) {
    v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    // Rounds to the nearest level: 0.5 becomes 127.5 and then 128.
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

void Texture::quantise(PixelRect r, std::vector<std::uint8_t>& out) const {
    out.clear();
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + std::max(r.width, 0), width_);
    const int y1 = std::min(r.y + std::max(r.height, 0), height_);
    if (x0 >= x1 || y0 >= y1 || format_ == TextureFormat::RgbaFloat) return;
    const std::size_t per = format_ == TextureFormat::Rgba8 ? 4 : 1;
    out.resize(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) * per);
    std::uint8_t* o = out.data();
    for (int y = y0; y < y1; ++y) {
        for (const Color& c :
             row(y).subspan(static_cast<std::size_t>(x0), static_cast<std::size_t>(x1 - x0))) {
            if (per == 4) {
                *o++ = to_byte(c.r);
                *o++ = to_byte(c.g);
                *o++ = to_byte(c.b);
            }
            *o++ = to_byte(c.a);
        }
    }
}

std::vector<std::uint8_t> Texture::quantised() const {
    std::vector<std::uint8_t> out;
    quantise({0, 0, width_, height_}, out);
    return out;
}

}  // namespace eng
