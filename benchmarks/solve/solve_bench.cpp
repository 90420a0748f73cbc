// The solution search's candidate plays on one level: the first throw's candidates (every 7.5
// degrees at two powers, played to the next throw's time, as the search plays them) on every core
// against one thread, side by side in this process.
//   solve_speedup_threads   one thread's time over all cores' time
#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/templates/level_data.h"
#include "benchmarks/support/figure.h"

int main() {
    auto level = plow::LoadLevelFile(
        (std::filesystem::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "01_first_bay.json")
            .string());
    if (!level) {
        std::cerr << level.error().message() << "\n";
        return 1;
    }
    std::vector<plow::Candidate> work;
    for (float a = 0.0f; a < 360.0f; a += 7.5f)
        for (float p : {0.5f, 1.0f})
            work.push_back(
                {{plow::MakeThrow(1.5f, a, p)}, 7.5f, false, plow::MainScene::kFrameTime});

    auto time = [&](int threads) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<plow::SimResult> r = plow::PlayCandidates(level.value(), work, threads);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int cleaned = 0;
        for (const plow::SimResult& x : r) cleaned += x.cleaned;
        return std::pair{s, cleaned};
    };
    const int cores = plow::DefaultThreads();
    const auto [one, cleanedOne] = time(1);
    const auto [all, cleanedAll] = time(cores);
    std::cerr << work.size() << " plays: " << one << " s on one thread, " << all << " s on "
              << cores << " threads" << (cleanedOne == cleanedAll ? "" : " (results differ!)")
              << "\n";
    bench::figure("solve_speedup_threads", one / all, "x");
    return cleanedOne == cleanedAll ? 0 : 1;
}
