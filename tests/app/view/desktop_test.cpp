// The desktop loop's screenshot option.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/view/desktop_app.h"
#include "engine/time/world.h"
#include "platform/sdl_gl/png_file.h"

namespace plow {
namespace {

TEST(RunDesktop, WritesTheScreenshotAfterTheGivenFramesAndReturns) {
    // The last argument 0 keeps a video driver already set in the environment; offscreen is only
    // the fallback, so the run needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::World world;
    DesktopOptions o;
    o.width = 180;
    o.height = 320;
    o.vsync = false;
    o.fixedFrameTime = 1.0f / 60.0f;
    o.screenshotAfterFrames = 3;
    o.screenshotPath = (std::filesystem::temp_directory_path() / "plow_desktop_shot.png").string();
    // A picture left by an earlier run would let the read below pass even if this run wrote
    // nothing.
    std::filesystem::remove(o.screenshotPath);
    EXPECT_EQ(RunDesktop(world, o), 0);
    EXPECT_EQ(world.time().frame_count, 3);
    auto shot = eng::read_png(o.screenshotPath);
    ASSERT_TRUE(shot) << shot.error().message();
    EXPECT_EQ(shot->width, 180);
    EXPECT_EQ(shot->height, 320);

    // A screenshot that cannot be written makes the run fail.
    o.screenshotPath = "/nonexistent-dir/shot.png";
    // The same world goes in again; only the path differs, so the 1 comes from the failed write.
    EXPECT_EQ(RunDesktop(world, o), 1);
}

}  // namespace
}  // namespace plow
