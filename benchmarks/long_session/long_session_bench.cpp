// A long session in one process: the whole shipped level set played 200 times over by its stored
// solutions in one world (some 20 hours of game time), as `--headless --autoplay --level all
// --repeat 200` plays it. Every play must still win: waits and scripted touches keep their frames
// however long the process has run. PLOW_LONG_SESSION_PLAYS overrides the 200 for a quicker look.
//   long_session_plays_lost   plays that did not win (0 expected)
//   long_session_sim_speed    simulated time over wall time for the whole session
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/cli/headless_runner.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "app/templates/level_template.h"
#include "benchmarks/support/figure.h"

int main() {
    int repeat = 200;
    if (const char* v = std::getenv("PLOW_LONG_SESSION_PLAYS")) repeat = std::max(1, std::atoi(v));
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
    std::vector<int> plays;
    for (int r = 0; r < repeat; ++r) plays.insert(plays.end(), order.begin(), order.end());

    plow::MainSceneOptions o;
    o.forceLevel = 0;
    plow::MainScene scene(levels, o);
    std::ostringstream sink;
    plow::HeadlessRunner runner(scene, index, sink, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    runner.Autoplay(plays);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cerr << runner.passed() << " of " << plays.size() << " plays won, "
              << runner.simulatedSeconds() << " s of game time, clock at "
              << scene.world().time().clock << " s\n";
    bench::figure("long_session_plays_lost", static_cast<double>(plays.size()) - runner.passed(),
                  "plays");
    bench::figure("long_session_sim_speed", runner.simulatedSeconds() / wall, "x");
    return runner.passed() == static_cast<int>(plays.size()) ? 0 : 1;
}
