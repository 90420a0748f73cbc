// The solution search's candidate plays on one level: the first throw's candidates (every 7.5
// degrees at two powers, played to the next throw's time, as the search plays them) on every core
// against one thread, side by side in this process.
//   solve_speedup_threads   one thread's time over all cores' time
//   solve_candidate_ms      CPU per candidate play on one thread, with the process's shared
//                           assets (the font, the painted sprites, the level's first navigation
//                           tiles; sounds are always shared)
//   solve_candidate_ms_unshared  the same with sharing switched off, every play making its own
//                           (the way before sharing), in the same run
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/templates/level_data.h"
#include "benchmarks/support/figure.h"
#include "engine/core/shared_assets.h"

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

    double cpu = 0.0;  // the last run's processor time, seconds
    auto time = [&](int threads) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        const std::vector<plow::SimResult> r = plow::PlayCandidates(level.value(), work, threads);
        cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int cleaned = 0;
        for (const plow::SimResult& x : r) cleaned += x.cleaned;
        return std::pair{s, cleaned};
    };
    const int cores = plow::DefaultThreads();
    // One thread without sharing, then with it (the first play fills the shared store).
    eng::set_asset_sharing(false);
    const auto [unshared, cleanedUnshared] = time(1);
    const double unsharedCpu = cpu;
    eng::set_asset_sharing(true);
    const auto [one, cleanedOne] = time(1);
    const double oneCpu = cpu;
    const auto [all, cleanedAll] = time(cores);
    std::cerr << work.size() << " plays: " << one << " s on one thread, " << all << " s on "
              << cores << " threads" << (cleanedOne == cleanedAll ? "" : " (results differ!)")
              << "\n";
    bench::figure("solve_speedup_threads", one / all, "x");
    const double plays = static_cast<double>(work.size());
    bench::figure("solve_candidate_ms", oneCpu / plays * 1e3, "ms");
    bench::figure("solve_candidate_ms_unshared", unsharedCpu / plays * 1e3, "ms");
    const bool same = cleanedOne == cleanedAll && cleanedOne == cleanedUnshared;
    if (!same) std::cerr << "shared and unshared plays differ\n";
    return same ? 0 : 1;
}
