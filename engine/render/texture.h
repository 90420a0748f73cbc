#pragma once
// Textures as CPU images. Pixels are kept as float RGBA so that code which edits a texture pixel
// by pixel (the slot masks) reads back exactly what it wrote; the texture's format only says how
// the GL backend quantises it when it uploads. Rows run from y = 0 (texture coordinate v = 0)
// upward, columns from x = 0 (u = 0): pixel (x, y) covers u in [x / width, (x + 1) / width).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// A rectangle of pixels: columns [x, x + width), rows [y, y + height).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

enum class TextureFormat {
    Rgba8,      // four channels, 8 bits each on upload
    Alpha8,     // alpha only: writes keep the alpha and store 0 in red, green and blue
    RgbaFloat,  // four float channels, uploaded unquantised
};

class Texture {
  public:
    // An image of width x height pixels (each at least 0), every pixel set to fill.
    Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8,
            Color fill = Color::clear());
    virtual ~Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Reads clamp the coordinates to the edge, as a sampler in clamp mode would; an empty
    // texture reads as transparent black.
    Color pixel(int x, int y) const {
        if (pixels_->empty()) return Color::clear();
        x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
        y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
        return (*pixels_)[index(x, y)];
    }
    // Writes outside the image are ignored. Channels are clamped to 0..1 except for RgbaFloat.
    void set_pixel(int x, int y, Color c) {
        if (contains(x, y)) own_pixels()[index(x, y)] = stored(c);
    }
    // Row-major pixels, index x + width * y.
    std::span<const Color> pixels() const { return *pixels_; }
    // Row y (0 <= y < height) for loops that touch many pixels. What is written through it must
    // be what the format keeps (channels in 0..1 unless RgbaFloat; Alpha8 only alpha).
    std::span<Color> row(int y) {
        return {own_pixels().data() + index(0, y), static_cast<std::size_t>(width_)};
    }
    std::span<const Color> row(int y) const {
        return {pixels_->data() + index(0, y), static_cast<std::size_t>(width_)};
    }
    void fill(Color c);
    // Copies every pixel of src into this image; the two must have the same size.
    void copy_pixels(const Texture& src);
    // Copies the rectangle (x, y, w, h) of src to (dst_x, dst_y) here; parts of it outside either
    // image are skipped.
    void read_pixels(const Texture& src, int x, int y, int w, int h, int dst_x, int dst_y);

    // Marks pixels as changed so that the backend uploads them once, on its next pass: the whole
    // image, or only the rectangle that changed (clipped to the image; rectangles marked before an
    // upload merge into their bounding box). version() counts these marks.
    void apply();
    void apply(PixelRect changed);
    std::uint64_t version() const { return version_; }
    // What the next upload must send; empty when nothing is pending.
    PixelRect pending_region() const { return pending_; }
    bool upload_pending() const { return !pending_.empty(); }
    // The backend calls this when it uploads: returns the pending region and clears it.
    PixelRect take_upload();

    // The bytes the backend uploads for region (clipped to the image), row after row: 4 a pixel
    // for Rgba8 (each channel rounded to the nearest of 256 levels), 1 a pixel for Alpha8.
    // RgbaFloat has no 8-bit form and gives nothing. Reuses out's storage. A texture that sends
    // the backend more than its pixels (a channel worked out from them) overrides it.
    virtual void quantise(PixelRect region, std::vector<std::uint8_t>& out) const;
    // The whole image, quantised.
    std::vector<std::uint8_t> quantised() const;

    // c as this texture's format keeps it.
    Color stored(Color c) const {
        switch (format_) {
            case TextureFormat::Rgba8:
                return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
            case TextureFormat::Alpha8:
                return {0.0f, 0.0f, 0.0f, clamp01(c.a)};
            case TextureFormat::RgbaFloat:
                break;
        }
        return c;
    }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(x) +
               static_cast<std::size_t>(width_) * static_cast<std::size_t>(y);
    }

    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8;
    // Copies of a texture share its pixels until one of them writes (the writer takes its own
    // copy first), so copying a painted image costs nothing until it is drawn into.
    std::vector<Color>& own_pixels() {
        if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<Color>>(*pixels_);
        return *pixels_;
    }
    std::shared_ptr<std::vector<Color>> pixels_;
    std::uint64_t version_ = 1;
    PixelRect pending_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace eng
