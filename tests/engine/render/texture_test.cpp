/*
 * Checks a CPU-side image that holds float colours and turns them into bytes only when quantised.
 * Writes go through the texture's format first, which may clamp them or drop channels, and reach
 * the upload region only once apply marks a rectangle. take_upload hands that region over and
 * clears it, so the order of write, apply and take matters. The remaining tests cover coordinates
 * outside the image, rectangle copies, and copied textures that must not see each other's writes.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Rgba8 clamps each channel to 0..1, so 1.5 becomes 1 and -0.25 becomes 0, but 0.3 stays exact.
// RgbaFloat keeps everything, and Alpha8 keeps alpha alone and zeroes the colour.
TEST(Texture, FormatDecidesWhatAWriteKeeps) {
    struct Case {
        TextureFormat format;
        Color written, expected;
    } cases[] = {
        {TextureFormat::Rgba8, {1.5f, -0.25f, 0.3f, 2.0f}, {1.0f, 0.0f, 0.3f, 1.0f}},
        {TextureFormat::RgbaFloat, {1.5f, -0.25f, 0.3f, 2.0f}, {1.5f, -0.25f, 0.3f, 2.0f}},
        {TextureFormat::Alpha8, {0.2f, 0.4f, 0.6f, 0.7f}, {0.0f, 0.0f, 0.0f, 0.7f}},
    };
    for (const Case& c : cases) {
        Texture t(3, 2, c.format);
        // The last pixel of a 3 by 2 image: with x and y swapped it would lie outside.
        t.set_pixel(2, 1, c.written);
        EXPECT_EQ(t.pixel(2, 1), c.expected) << static_cast<int>(c.format);
        EXPECT_EQ(t.pixel(0, 0), Color::clear());
    }
}

TEST(Texture, KeepsFloatGreenExactlyUntilUpload) {
    // Repeated partial wipes must read back what was written, not an 8-bit step.
    Texture t(1, 1, TextureFormat::Rgba8, Color(0, 1, 0, 1));
    float g = 1.0f;
    for (int i = 0; i < 20; ++i) {
        g *= 0.9f;
        t.set_pixel(0, 0, Color(0, g, 0, 1));
    }
    EXPECT_EQ(t.pixel(0, 0).g, g);
    // Byte 1 is the first pixel's green. After twenty steps g is about 0.1216, which times 255
    // rounds to 31.
    EXPECT_EQ(t.quantised()[1], static_cast<std::uint8_t>(std::lround(g * 255.0f)));
}

TEST(Texture, OutsideReadsClampAndWritesAreIgnored) {
    Texture t(2, 2);
    t.set_pixel(0, 0, Color(1, 0, 0, 1));
    t.set_pixel(1, 1, Color(0, 0, 1, 1));
    const auto before = std::vector<Color>(t.pixels().begin(), t.pixels().end());
    // One step past each of the four edges, then a pair so large that an index computed without a
    // range check would land far outside the buffer.
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}, {1 << 30, -(1 << 30)}})
        t.set_pixel(x, y, Color::white());
    EXPECT_EQ(std::vector<Color>(t.pixels().begin(), t.pixels().end()), before);
    // Each coordinate is clamped on its own, so this reads the red corner (0, 0) and the next read
    // gets the blue corner (1, 1). An empty texture has no edge pixel to clamp to and gives clear.
    EXPECT_EQ(t.pixel(-5, -5), Color(1, 0, 0, 1));
    EXPECT_EQ(t.pixel(9, 9), Color(0, 0, 1, 1));
    EXPECT_EQ(Texture(0, 0).pixel(0, 0), Color::clear());
}

TEST(Texture, UploadsOnlyTheRegionsMarkedSinceTheLastUpload) {
    Texture t(8, 6);
    EXPECT_EQ(t.take_upload(), (PixelRect{0, 0, 8, 6})) << "a new texture has never been uploaded";
    EXPECT_TRUE(t.take_upload().empty());

    const auto v = t.version();
    t.set_pixel(1, 1, Color::white());
    EXPECT_FALSE(t.upload_pending()) << "pixel writes alone do not upload";
    // Marks merge into their bounding box and are clipped to the image.
    t.apply({1, 1, 2, 2});
    // Clipped to the 8 by 6 image this covers x 5 to 8 and y 4 to 6. Joined with the first mark, x
    // 1 to 3 and y 1 to 3, it gives 7 by 5 pixels from (1, 1).
    t.apply({5, 4, 10, 10});
    // Each apply raises the version by one; the set_pixel before them did not.
    EXPECT_EQ(t.version(), v + 2);
    EXPECT_EQ(t.take_upload(), (PixelRect{1, 1, 7, 5}));
    // A mark wholly outside still counts as a change but uploads nothing.
    t.apply({-5, 0, 3, 3});
    EXPECT_EQ(t.version(), v + 3);
    EXPECT_FALSE(t.upload_pending());
    t.apply();
    EXPECT_EQ(t.take_upload(), (PixelRect{0, 0, 8, 6}));
}

TEST(Texture, QuantisesPerFormat) {
    Texture rgba(2, 1, TextureFormat::Rgba8);
    rgba.set_pixel(0, 0, Color(0.0f, 0.5f, 1.0f, 0.2f));
    rgba.set_pixel(1, 0, Color(0.002f, 0.998f, 0.25f, 1.0f));
    // Values round to the nearest byte rather than being cut off: 0.5 gives 127.5 and so 128,
    // 0.002 gives 0.51 and so 1, 0.998 gives 254.49 and so 254.
    EXPECT_EQ(rgba.quantised(), (std::vector<std::uint8_t>{0, 128, 255, 51, 1, 254, 64, 255}));

    Texture alpha(2, 1, TextureFormat::Alpha8);
    alpha.set_pixel(1, 0, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(alpha.quantised(), (std::vector<std::uint8_t>{0, 128}));

    Texture floats(1, 1, TextureFormat::RgbaFloat);
    // The float format has no 8-bit form, so the result is empty.
    EXPECT_TRUE(floats.quantised().empty());

    // A region comes out row after row, clipped to the image, in a reused buffer.
    Texture grid(3, 3, TextureFormat::Alpha8);
    // Each pixel's alpha is its own index over 255, so the bytes that come out name the pixels
    // they came from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) grid.set_pixel(x, y, Color(0, 0, 0, (x + 3 * y) / 255.0f));
    // Oversized and filled with 9, so leftover content or a size that was not reduced would show.
    std::vector<std::uint8_t> out(100, 9);
    grid.quantise({1, 1, 5, 5}, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{4, 5, 7, 8}));
    grid.quantise({3, 0, 1, 1}, out);
    EXPECT_TRUE(out.empty());
}

TEST(Texture, CopiesAndReadsRectangles) {
    Texture src(3, 3, TextureFormat::RgbaFloat);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) src.set_pixel(x, y, Color(x * 0.25f, y * 0.25f, 0, 0.5f));

    Texture copy(3, 3);
    copy.copy_pixels(src);
    EXPECT_EQ(copy.pixel(2, 1), src.pixel(2, 1));

    // A rectangle hanging over both images copies only what lies inside both.
    Texture dst(2, 2, TextureFormat::Alpha8, Color(0, 0, 0, 1));
    // From (1, 1) the source has 2 by 2 pixels left, and from (1, 0) the target has one column of
    // two rows, so just those two pixels are copied. Column 0 keeps its alpha of 1.
    dst.read_pixels(src, 1, 1, 5, 5, 1, 0);
    EXPECT_EQ(dst.pixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(dst.pixel(1, 0), Color(0, 0, 0, 0.5f));
    EXPECT_EQ(dst.pixel(1, 1), Color(0, 0, 0, 0.5f));
    EXPECT_EQ(dst.pixel(0, 1), Color(0, 0, 0, 1));
}

// Copies share their pixels until one writes: every way of writing leaves the others as they were.
TEST(Texture, ACopyIsIndependentOfItsOriginalWhateverWrites) {
    const struct Write {
        const char* what;
        void (*apply)(Texture&);
    } writes[] = {
        {"set_pixel", [](Texture& t) { t.set_pixel(1, 0, Color(1, 0, 0, 1)); }},
        {"row", [](Texture& t) { t.row(1)[0] = Color(0, 1, 0, 1); }},
        {"fill", [](Texture& t) { t.fill(Color(0, 0, 1, 1)); }},
        {"copy_pixels", [](Texture& t) { t.copy_pixels(Texture(2, 2, TextureFormat::Alpha8)); }},
        {"read_pixels",
         [](Texture& t) {
             t.read_pixels(Texture(1, 1, TextureFormat::Rgba8, Color::white()), 0, 0, 1, 1, 0, 0);
         }},
    };
    for (const Write& w : writes)
        for (const bool writeCopy : {true, false}) {
            // A fresh pair for each case, so that the two still share their pixels when the write
            // comes.
            Texture original(2, 2, TextureFormat::Rgba8, Color(0.5f, 0.5f, 0.5f, 1));
            Texture copy = original;
            Texture& written = writeCopy ? copy : original;
            const Texture& other = writeCopy ? original : copy;
            w.apply(written);
            for (const Color& c : other.pixels())
                EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 1))
                    << w.what << (writeCopy ? " on the copy" : " on the original");
            // Without this, a write that did nothing would pass the check above.
            EXPECT_NE(std::vector<Color>(written.pixels().begin(), written.pixels().end()),
                      std::vector<Color>(other.pixels().begin(), other.pixels().end()))
                << w.what;
        }
}

}  // namespace
}  // namespace eng
