// Headless play speed: the whole shipped level set played by its stored solutions, on one core
// (the navigation worker shares it), as simulated game time over wall time.
//   headless_sim_speed   simulated time over wall time, best of three rounds
//   logic_frame_p99_ms   the main thread's CPU time per frame, without the navigation builds
//                        (waits for the worker cost it none; builds made on demand, which
//                        headless runs do in the worker's stead, are taken out), 99th
//                        percentile over every frame of the three rounds
//   idle_frame_growth_4x the median idle frame (a level standing, nothing thrown) of a level
//                        grown to four times its park's area and objects, over the level's own
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

#include "app/cli/headless_runner.h"
#include "app/main_scene/main_scene.h"
#include "benchmarks/support/figure.h"
#include "benchmarks/support/shipped_levels.h"
#include "engine/nav/nav_system.h"

namespace {

// The level tiled two by two: the ground and the snow field twice as wide and deep, and every
// bay, obstacle and battery in each quarter.
plow::LevelData Grown(const plow::LevelData& l) {
    plow::LevelData g = l;
    const eng::Vec2 groundSize = l.groundMax - l.groundMin;
    g.groundMax = l.groundMin + groundSize * 2.0f;
    const eng::Vec2 snowSize =
        eng::Vec2(static_cast<float>(l.snow.columns), static_cast<float>(l.snow.rows)) *
        l.snow.blockSize;
    g.snow.columns *= 2;
    g.snow.rows *= 2;
    g.slots.clear();
    g.obstacles.clear();
    g.batteries.clear();
    for (const eng::Vec2 at :
         {eng::Vec2(0, 0), eng::Vec2(snowSize.x, 0), eng::Vec2(0, snowSize.y), snowSize}) {
        for (plow::SlotData s : l.slots) {
            s.position += at;
            g.slots.push_back(s);
        }
        for (plow::ObstacleData o : l.obstacles) {
            o.position += at;
            g.obstacles.push_back(o);
        }
        for (const eng::Vec2 b : l.batteries) g.batteries.push_back(b + at);
    }
    g.solution.clear();
    return g;
}

// Median wall time of a frame of the level standing idle, after it has settled.
double IdleFrameNs(const plow::LevelData& level) {
    plow::MainSceneOptions o;
    o.headless = true;
    o.forceLevel = 0;
    plow::MainScene scene({level}, o);
    for (int i = 0; i < 240; ++i) scene.frame();
    std::vector<double> ns;
    for (int i = 0; i < 600; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.frame();
        ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
                         .count());
    }
    std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(ns.size() / 2), ns.end());
    return ns[ns.size() / 2];
}

void IdleFrameGrowth(const std::vector<plow::LevelData>& levels) {
    const plow::LevelData& base = levels.back();  // the last level: four bays, walls, a battery
    const plow::LevelData grown = Grown(base);
    // Interleaved rounds, the best of each, so the machine's load reaches both alike.
    double one = 1e300, four = 1e300;
    for (int round = 0; round < 3; ++round) {
        one = std::min(one, IdleFrameNs(base));
        four = std::min(four, IdleFrameNs(grown));
    }
    std::cerr << base.name << ": idle frame " << one / 1e3 << " us, grown four times " << four / 1e3
              << " us (" << grown.slots.size() << " bays)\n";
    bench::figure("idle_frame_growth_4x", four / one, "x");
}

}  // namespace

int main() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);  // threads started from here on inherit it

    bench::ShippedLevels shipped;
    if (!bench::LoadShippedLevels(PLOW_SOURCE_DIR, shipped)) return 1;
    const std::vector<plow::LevelData>& levels = shipped.levels;
    const std::vector<int>& index = shipped.index;
    const std::vector<int>& order = shipped.order;
    double best = 0.0, simulated = 0.0;
    int won = 0;
    // Main-thread CPU time from one frame start to the next (after the frame start's waits).
    struct FrameClock : eng::FrameStartHook {
        std::vector<double> ms;
        double last = -1.0;
        const eng::NavSystem* nav = nullptr;
        void on_frame_start() override {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            const double now = static_cast<double>(t.tv_sec) * 1e3 +
                               static_cast<double>(t.tv_nsec) / 1e6 -
                               (nav ? nav->on_demand_build_seconds() * 1e3 : 0.0);
            if (last >= 0.0) ms.push_back(now - last);
            last = now;
        }
    } frames;
    for (int round = 0; round < 3; ++round) {
        plow::MainSceneOptions o;
        o.forceLevel = 0;
        plow::MainScene scene(levels, o);
        std::ostringstream sink;
        plow::HeadlessRunner runner(scene, index, sink, nullptr);
        frames.last = -1.0;
        frames.nav = scene.world().services().get<eng::NavSystem>();
        scene.world().add_frame_start_hook(&frames);
        const auto t0 = std::chrono::steady_clock::now();
        runner.Autoplay(order);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated = runner.simulatedSeconds();
        won = runner.passed();
        best = std::max(best, simulated / wall);
        scene.world().remove_frame_start_hook(&frames);
    }
    std::cerr << won << " of " << levels.size() << " levels won, " << simulated
              << " s of game time\n";
    bench::figure("headless_sim_speed", best, "x");
    std::sort(frames.ms.begin(), frames.ms.end());
    bench::figure("logic_frame_p99_ms", frames.ms[frames.ms.size() * 99 / 100], "ms");
    IdleFrameGrowth(levels);
    return 0;
}
