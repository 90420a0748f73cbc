/*
 * Checks small developer helper components, mostly by adding one to an object in a fresh world,
 * stepping frames by hand and reading back its fields or the text it passes to a callback.
 * Callbacks are attached after the component is added but before the first frame, so the expected
 * text has to arrive during that frame.
 */
#include "tools/dev/dev_aids.h"

#include <gtest/gtest.h>

#include "engine/core/build_info.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "tools/dev/input_helper.h"

namespace {

TEST(DevAids, CameraViewSaysThereIsNoCameraAndStops) {
    eng::World world;
    auto& cam = world.scene().create("cam").add_component<game::WebCamController>();
    std::string log;
    cam.logText = [&](const std::string& s) { log = s; };
    world.frame(1.0f / 60);
    EXPECT_EQ(log, "No camera detected");
    EXPECT_FALSE(cam.camAvailable);
    cam.FlipHorizontal();
    // Flipping moves the first component to 1 and negates the third, so 1 + -1 still ends at 0; a
    // second flip restores both.
    EXPECT_EQ(cam.uv_m, eng::Vec4(1, 0, -1, 1));
    cam.FlipHorizontal();
    EXPECT_EQ(cam.uv_m, eng::Vec4(0, 0, 1, 1));
    cam.FlipVertical();
    EXPECT_EQ(cam.uv_m, eng::Vec4(0, 1, 1, -1));
}

// Each world names its own device: one the front end named, one left headless.
TEST(DevAids, SystemLabelNamesItsWorldsDeviceAndTheSystem) {
    for (const std::string device : {"", "OpenGL 3.3 / test"}) {
        eng::World world;
        if (!device.empty()) world.build_info().graphics_device = device;
        auto& info = world.scene().create("info").add_component<game::ShowSystemInfo>();
        std::string text;
        info.label = [&](const std::string& s) { text = s; };
        world.frame(1.0f / 60);
        const std::string prefix = (device.empty() ? "headless" : device) + "-";
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_GT(text.size(), prefix.size());
    }
}

TEST(DevAids, CollectionRequestsOnlyOnExactMultiplesOfTheInterval) {
    eng::World world;
    auto& gc = world.scene().create("gc").add_component<game::GCManualControl>();
    gc.collectInterval = 2;
    // 0.25 is exact in binary, so the summed time reaches 2.0 and 4.0 without rounding error.
    world.run_frames(7, 0.25f);  // times 0.25 ... 1.75
    EXPECT_EQ(gc.requests, 0);
    world.run_frames(12, 0.25f);  // ... 4.75: 2.0 and 4.0 count, 3.0 does not
    EXPECT_EQ(gc.requests, 2);
    // Time steps from 5.95 to 6.25 and from 7.75 to 8.05, so passing a multiple is not enough.
    world.run_frames(12, 0.3f);  // 5.05 ... 8.35 never lands on 6.0 or 8.0
    EXPECT_EQ(gc.requests, 2);
}

TEST(DevAids, ReleaseBuildsDropDebugObjectsUnlessDev) {
    for (bool dev : {false, true}) {
        eng::WorldOptions options;
        options.build.forced_development = dev;
        eng::World world(options);
        eng::GameObject& debug = world.scene().create("debug");
        debug.add_component<game::DestroyOnReleaseBuild>();
        // No frame has run, so removal must happen while the component is being added.
        EXPECT_EQ(debug.alive(), dev || eng::BuildInfo::kCompiledDevelopment);
    }
}

TEST(DevAids, TouchCreatorBuildsTouchRecords) {
    game::TouchCreator c;
    c.fingerId = 3;
    c.position = {10, 20};
    c.phase = eng::TouchPhase::Moved;
    eng::Touch t = c.Create();
    EXPECT_EQ(t.finger_id, 3);
    EXPECT_EQ(t.position, eng::Vec2(10, 20));
    EXPECT_EQ(t.phase, eng::TouchPhase::Moved);
}

}  // namespace
