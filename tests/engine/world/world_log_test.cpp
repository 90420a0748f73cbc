/*
 * Checks which sink a log line ends up in when worlds come and go on several threads. Play runs a
 * world from creation to destruction on the calling thread, so its Talker logs on start, on frames
 * and on destruction, and the captures are read only after the threads are joined. The second test
 * keeps one world and swaps its sink while it is current, then logs with no world at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace {

// Says its name as it is created, on every frame and as it goes.
class Talker : public eng::Component {
  public:
    std::string name;
    void on_start() override { eng::log::info(name + " started"); }
    void on_frame() override { eng::log::detail(name + " frame"); }
    void on_destroy() override { eng::log::error(name + " gone"); }
};

// Builds a world logging to `sink`, plays a few frames and lets the world go; every line names
// `name`.
void Play(const std::string& name, eng::log::LogSink* sink) {
    eng::WorldOptions options;
    options.log = sink;
    // The world is a local, so it is destroyed as Play returns; that is when on_destroy logs the
    // one error line, and the sink must still be alive then.
    eng::World world(options);
    world.scene().create(name).add_component<Talker>().name = name;
    for (int i = 0; i < 50; ++i) {
        world.frame(1.0f / 60);
        eng::log::info(name + " between frames");  // the world stays current after its frame
    }
}

TEST(WorldLog, TwoWorldsOnTwoThreadsEachLogToTheirOwnSink) {
    eng::log::Capture process;
    eng::log::Capture a(eng::log::Capture::Detached), b(eng::log::Capture::Detached);
    std::thread ta([&] { Play("alpha", &a); });
    std::thread tb([&] { Play("beta", &b); });
    ta.join();
    tb.join();
    for (auto [capture, own, other] : {std::tuple{&a, "alpha", "beta"}, {&b, "beta", "alpha"}}) {
        // on_frame logs at detail level, yet its 50 lines are part of the 101 expected here, so
        // infos() has to include detail lines.
        EXPECT_EQ(capture->infos().size(), 1u + 50u + 50u) << own;  // start, frames, between
        EXPECT_TRUE(capture->contains(std::string(own) + " started"));
        ASSERT_EQ(capture->errors().size(), 1u) << own;
        EXPECT_EQ(capture->errors()[0], std::string(own) + " gone");
        EXPECT_FALSE(capture->contains(other));
    }
    EXPECT_TRUE(process.infos().empty());
    EXPECT_TRUE(process.errors().empty());
}

TEST(WorldLog, AWorldWithoutASinkAndCodeOutsideAnyWorldLogToTheProcesssSink) {
    eng::log::Capture process;
    eng::log::Capture own(eng::log::Capture::Detached);
    std::thread t([&] {
        {
            eng::World world;
            eng::log::info("no sink given");
            world.set_log_sink(&own);
            eng::log::info("sink set while current");
            // A null sink undoes the override, so lines go to the process capture again although
            // the world is still current.
            world.set_log_sink(nullptr);
            eng::log::info("sink taken back");
        }
        eng::log::info("after the world");
    });
    t.join();
    eng::log::info("main thread");
    EXPECT_EQ(own.infos(), std::vector<std::string>{"sink set while current"});
    EXPECT_EQ(process.infos(), (std::vector<std::string>{"no sink given", "sink taken back",
                                                         "after the world", "main thread"}));
}

}  // namespace
