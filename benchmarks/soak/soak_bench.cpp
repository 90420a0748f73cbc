// A long session: the whole shipped level set played 200 times over by its stored solutions in
// one process and one scene. The heap in use after the 200th play over that after the 10th
// (by then every pool and cache has reached its working size) shows whether anything piles up
// from level to level.
#include <malloc.h>

#include <iostream>
#include <ostream>

#include "app/cli/headless_runner.h"
#include "app/main_scene/main_scene.h"
#include "benchmarks/support/figure.h"
#include "benchmarks/support/shipped_levels.h"

int main() {
    constexpr int kPlays = 200, kWarm = 10;
    bench::ShippedLevels shipped;
    if (!bench::LoadShippedLevels(PLOW_SOURCE_DIR, shipped)) return 1;
    const std::vector<plow::LevelData>& levels = shipped.levels;
    const std::vector<int>& index = shipped.index;
    const std::vector<int>& order = shipped.order;
    plow::MainSceneOptions o;
    o.forceLevel = 0;
    plow::MainScene scene(levels, o);
    std::ostream discard(nullptr);  // the summary lines would be heap of their own
    plow::HeadlessRunner runner(scene, index, discard, nullptr);
    std::size_t warm = 0, last = 0;
    for (int play = 1; play <= kPlays; ++play) {
        // Each call plays the set once; the last level's win brings the first back.
        runner.Autoplay(order);
        if (play == kWarm) warm = mallinfo2().uordblks;
    }
    last = mallinfo2().uordblks;
    std::cerr << runner.passed() << " won, " << runner.failed() << " failed over " << kPlays
              << " plays; heap in use " << warm << " B after " << kWarm << ", " << last
              << " B after " << kPlays << "\n";
    if (runner.failed() != 0) return 1;
    bench::figure("soak_heap_growth", static_cast<double>(last) / static_cast<double>(warm), "x");
    return 0;
}
