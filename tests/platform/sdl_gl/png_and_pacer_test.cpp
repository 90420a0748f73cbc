/*
 * Checks that an RGBA image survives a trip through a PNG file in the temp directory and that
 * failures come back as errors, then feeds a frame pacer made-up clock times and compares the
 * sleep it returns, so no real time passes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sdl_gl/frame_pacer.h"
#include "platform/sdl_gl/png_file.h"

namespace eng {
namespace {

TEST(PngFile, RoundTripsPixelsTopRowFirstAndReportsBadInput) {
    RgbaImage img;
    img.width = 3;
    img.height = 2;
    img.pixels = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,  // top row
                  10,  20, 30, 255, 40, 50,  60, 128, 70, 80, 90,  0};
    const auto path = (std::filesystem::temp_directory_path() / "plow_png_roundtrip.png").string();
    ASSERT_TRUE(write_png(path, img));
    auto back = read_png(path);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, img.pixels);
    EXPECT_EQ((back->at(1, 1)), (std::array<std::uint8_t, 4>{40, 50, 60, 128}));
    // x = 3 is one past the last column: it reads as zeros, not as the next row's first pixel.
    EXPECT_EQ((back->at(3, 0)), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));

    // 23 bytes where 3 x 2 x 4 = 24 are needed, so the write is refused.
    RgbaImage short_pixels = img;
    short_pixels.pixels.pop_back();
    EXPECT_FALSE(write_png(path, short_pixels));
    auto missing_dir = write_png("/nonexistent-dir/x.png", img);
    ASSERT_FALSE(missing_dir);
    EXPECT_NE(missing_dir.error().message().find("/nonexistent-dir/x.png"), std::string::npos);
    EXPECT_FALSE(read_png("/nonexistent-dir/x.png"));
}

TEST(FramePacer, SleepsToTheNextSlotAndRestartsAfterALateFrame) {
    struct Step {
        double now, sleep;
    };
    FramePacer pacer(50);  // 20 ms frames
    // Steps share one pacer, so order matters. Sleep runs to the slot, not a full period from now:
    // at 0.025 it is 0.040 - 0.025 = 0.015.
    const Step steps[] = {
        {0.000, 0.020},  // first frame: one period from now
        {0.025, 0.015},  // the next slot is at 0.040
        {0.041, 0.019},  // 0.060
        {0.200, 0.000},  // late: no sleep, schedule restarts at 0.200
        {0.205, 0.015},  // next slot 0.220
    };
    for (const Step& s : steps) EXPECT_NEAR(pacer.sleep_after_frame(s.now), s.sleep, 1e-9) << s.now;
    FramePacer off(0);
    EXPECT_EQ(off.sleep_after_frame(1.0), 0.0);
}

}  // namespace
}  // namespace eng
