// A long session: the whole shipped level set played 200 times over by its stored solutions in
// one process and one scene. The heap in use after the 200th play over that after the 10th
// (by then every pool and cache has reached its working size) shows whether anything piles up
// from level to level.
#include <malloc.h>

#include <iostream>
#include <ostream>

#include "app/cli/headless_runner.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "app/templates/level_template.h"
#include "benchmarks/support/figure.h"

int main() {
    constexpr int kPlays = 200, kWarm = 10;
    auto set = plow::LoadLevelSetFile(std::filesystem::path(PLOW_SOURCE_DIR) / "assets" / "levels" /
                                      "set.json");
    if (!set) {
        std::cerr << set.error().message() << "\n";
        return 1;
    }
    std::vector<plow::LevelData> levels;
    std::vector<int> index, order;
    for (plow::LoadedLevel& l : plow::LoadLevels(set.value()))
        if (l.data && plow::CheckLevelSettings(*l.data)) {
            index.push_back(static_cast<int>(index.size()));
            order.push_back(static_cast<int>(levels.size()));
            levels.push_back(std::move(*l.data));
        }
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
