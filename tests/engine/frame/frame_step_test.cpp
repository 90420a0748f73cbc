// The frame step: on a host that hides and shows without blocking, as a page does (the browser
// calls the step again and again while hidden, and it must raise one pause, save once, run no
// frame, and raise one resume when shown), and the cap on a long measured frame.
#include "engine/frame/frame_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/input/input_feed.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

struct FakeHost : FrameHost, eng::InputFeed {
    bool isHidden = false;
    int feeds = 0, waits = 0, presented = 0;
    double clock = 0.0;
    std::vector<bool> pauses;
    eng::InputFeed* events() override { return this; }
    double now() const override { return clock; }
    void feed(eng::Input&, float) override { ++feeds; }
    bool hidden() const override { return isHidden; }
    void wait_hidden(eng::Input&) override { ++waits; }
    void paused(bool p) override { pauses.push_back(p); }
    Screen screen() override { return {{180, 320}, {90, 160}}; }
    bool present(int) override {
        ++presented;
        return true;
    }
};

struct PauseLog : eng::Behaviour {
    std::vector<std::pair<bool, long long>> calls;
    void on_pause(bool paused) override {
        calls.emplace_back(paused, static_cast<long long>(world().time().frame_count));
    }
};

TEST(FrameStep, AHostHiddenOverManyStepsPausesAndSavesOnceRunsNoFrameAndResumesOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "plow_frame_step_prefs";
    fs::remove_all(dir);
    eng::Prefs prefs(dir);
    int saves = 0;
    prefs.set_saved_hook([&saves](const fs::path&) { ++saves; });
    eng::World world;
    eng::SceneRenderer renderer(world);
    world.services().set(&prefs);
    auto& log = world.scene().create("PauseLog").add_component<PauseLog>();
    FakeHost host;
    FrameStepOptions o;
    o.fixedFrameTime = 1.0f / 60.0f;
    FrameStep step(world, renderer, host, o);

    for (int i = 0; i < 2; ++i) ASSERT_TRUE(step());
    host.isHidden = true;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(step());
    host.isHidden = false;
    ASSERT_TRUE(step());

    using Call = std::pair<bool, long long>;
    EXPECT_EQ(log.calls, (std::vector<Call>{{true, 2}, {false, 2}}));
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(host.waits, 5);
    EXPECT_EQ(step.frames(), 3);
    EXPECT_EQ(world.time().frame_count, 3);
    EXPECT_EQ(host.presented, 3);
    EXPECT_EQ(host.feeds, 8) << "the game reads nothing: the step drains the host every time";
    fs::remove_all(dir);
}

// A measured frame runs the time since the last one, and a stall (a debugger stop, a dragged
// window) counts as the world's longest frame; a fixed-time step ignores the clock.
TEST(FrameStep, MeasuredFramesAreCappedAtTheWorldsLongestFrame) {
    World world;
    SceneRenderer renderer(world);
    FakeHost host;
    FrameStep step(world, renderer, host, {});
    ASSERT_TRUE(step());  // the first frame is a 60th of a second
    EXPECT_FLOAT_EQ(world.time().unscaled_delta, 1.0f / 60.0f);
    for (double gap : {0.05, 10.0}) {
        host.clock += gap;
        ASSERT_TRUE(step());
        EXPECT_FLOAT_EQ(world.time().unscaled_delta,
                        static_cast<float>(std::min(gap, double(Time::kMaximumDelta))));
    }
    host.clock += 5.0;
    ASSERT_TRUE(step(0.02f));
    EXPECT_FLOAT_EQ(world.time().unscaled_delta, 0.02f);
    EXPECT_EQ(renderer.viewport(), Vec2(180, 320));
}

}  // namespace
}  // namespace eng
