// The most obstacles a level may have: the first level with as many small obstacles as the format
// allows, scattered over its ground clear of the throw's lane and the cars' path, built and played
// to its win by its stored solution.
//   obstacles_max_level_s   the process's CPU time (main thread and navigation worker) from the
//                           level's build to its win
#include <time.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/cli/headless_runner.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "benchmarks/support/figure.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Plays `level` to its end; the CPU seconds it took, or a negative number if it was not won.
double PlayToWin(const plow::LevelData& level) {
    const double t0 = CpuSeconds();
    plow::MainSceneOptions o;
    o.forceLevel = 0;
    plow::MainScene scene({level}, o);
    std::ostringstream sink;
    plow::HeadlessRunner runner(scene, {0}, sink, nullptr);
    runner.Autoplay({0});
    const double took = CpuSeconds() - t0;
    return runner.passed() == 1 ? took : -1.0;
}

}  // namespace

int main() {
    auto base =
        plow::LoadLevelFile(std::string(PLOW_SOURCE_DIR) + "/assets/levels/01_first_bay.json");
    if (!base) {
        std::cerr << base.error().message() << "\n";
        return 1;
    }
    plow::LevelData crowded = base.value();
    // Eight columns, four either side of the lane (x in [-9, -4.5] and [4.5, 9]), by eight rows
    // along the ground, each grid repeated 0.3 further up; boxes and circles in turn.
    for (int i = 0; i < plow::kMaxObstacles; ++i) {
        const int col = i % 8, row = i / 8;
        plow::ObstacleData ob;
        ob.shape = i % 2 ? plow::ObstacleShape::Circle : plow::ObstacleShape::Box;
        ob.position = {
            (col < 4 ? -9.0f : 4.5f) + 1.5f * static_cast<float>(col % 4),
            -22.0f + 4.8f * static_cast<float>(row % 8) + 0.3f * static_cast<float>(row / 8)};
        ob.size = {0.3f, 0.3f};
        ob.radius = 0.15f;
        crowded.obstacles.push_back(ob);
    }
    const double none = PlayToWin(base.value());
    const double full = PlayToWin(crowded);
    std::cerr << "level 0 to its win: " << none << " s of CPU bare, " << full << " s with "
              << plow::kMaxObstacles << " obstacles\n";
    if (none < 0.0 || full < 0.0) {
        std::cerr << "a play was not won\n";
        return 1;
    }
    bench::figure("obstacles_max_level_s", full, "s");
    return 0;
}
