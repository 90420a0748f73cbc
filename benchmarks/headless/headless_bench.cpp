// Headless play speed: the whole shipped level set played by its stored solutions, on one core
// (the navigation worker shares it), as simulated game time over wall time.
#include <sched.h>

#include <chrono>
#include <iostream>
#include <sstream>

#include "app/cli/headless_runner.h"
#include "app/main_scene/main_scene.h"
#include "benchmarks/support/figure.h"
#include "benchmarks/support/shipped_levels.h"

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
    for (int round = 0; round < 3; ++round) {
        plow::MainSceneOptions o;
        o.forceLevel = 0;
        plow::MainScene scene(levels, o);
        std::ostringstream sink;
        plow::HeadlessRunner runner(scene, index, sink, nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        runner.Autoplay(order);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated = runner.simulatedSeconds();
        won = runner.passed();
        best = std::max(best, simulated / wall);
    }
    std::cerr << won << " of " << levels.size() << " levels won, " << simulated
              << " s of game time\n";
    bench::figure("headless_sim_speed", best, "x");
    return 0;
}
