/*
 * Converts between RgbaImage and PNG files through libpng's simplified API, which reports failure
 * by return value and a message in png_image instead of longjmp. Both directions use 8-bit RGBA
 * with tightly packed rows, so pixel buffers pass through without rearranging.
 */
#include "platform/sdl_gl/png_file.h"

#include <png.h>

#include <cstring>

namespace eng {

std::array<std::uint8_t, 4> RgbaImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened before multiplying so large images do not overflow int. In an image 4 wide, pixel
    // (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

Result<void> write_png(const std::string& path, const RgbaImage& image) {
    // libpng gets only a pointer and trusts width and height, so a short buffer would be read past
    // its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return Error{
            path, {}, "expected a non-empty RGBA image whose pixel count matches its size"};
    png_image png;
    // The API requires a zeroed struct with version set before its first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The first 0 keeps the samples at 8 bits; the second is the row stride, where 0 means rows
    // follow each other without padding.
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr);
    std::string why = png.message;
    png_image_free(&png);
    if (!ok) return Error{path, {}, "could not write the PNG file: " + why};
    return {};
}

Result<RgbaImage> read_png(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        std::string why = png.message;
        png_image_free(&png);
        return Error{path, {}, "could not read the PNG file: " + why};
    }
    // Set after the header is read, because that call stores the file's own format here. Changing
    // it makes libpng convert grey, palette or opaque files to RGBA, and PNG_IMAGE_SIZE below
    // depends on it: a 10 by 5 image needs 200 bytes.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        return Error{path, {}, "could not decode the PNG file: " + why};
    }
    return out;
}

}  // namespace eng
