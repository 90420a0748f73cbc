// The solution search's candidate plays on one level: the first throw's candidates (every 7.5
// degrees at two powers, played to the next throw's time, as the search plays them) on every core
// against one thread, side by side in this process.
//   solve_speedup_threads   one thread's time over all cores' time for the whole batch, each
//                           play's time taken without the time its thread sat ready but waiting
//                           for a core (see below)
//   solve_candidate_ms      CPU per candidate play on one thread, with the process's shared
//                           assets (the font, the painted sprites, the level's meshes, masks and
//                           fresh snow field, the level's first navigation tiles; sounds are
//                           always shared)
//   solve_candidate_ms_unshared  the same with sharing switched off, every play making its own
//                           (the way before sharing), in the same run
//
// The machine is shared, so a thread is often ready to run with no core free. The kernel counts
// that wait per thread (schedstat's run delay); each play's time here is its wall time less that
// wait, which is the time it would take with a core of its own: what it spends computing, and
// waiting on the other plays (locks, memory), still counts. The all-cores figure is the batch's
// length when the plays' threads take the next candidate as each finishes, as the search's pool
// does, with those times; the best of five such batches counts. Without schedstat the times are
// plain wall times.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <queue>
#include <thread>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/templates/level_data.h"
#include "benchmarks/support/figure.h"
#include "engine/core/shared_assets.h"

namespace {

constexpr int kAllCoresBatches = 5;

// Seconds this thread has so far been ready to run while no core was free.
double RunDelay() {
    std::ifstream in("/proc/thread-self/schedstat");
    unsigned long long onCpu = 0, waited = 0;
    if (!(in >> onCpu >> waited)) return 0.0;
    return static_cast<double>(waited) * 1e-9;
}

struct Pass {
    std::vector<plow::SimResult> results;
    std::vector<double> seconds;  // each play's, without its thread's waits for a core
    double wall = 0.0, cpu = 0.0;
    int cleaned() const {
        int n = 0;
        for (const plow::SimResult& r : results) n += r.cleaned;
        return n;
    }
};

// The plays on `threads` threads, each taking the next candidate as it finishes one.
Pass Play(const plow::LevelData& level, const std::vector<plow::Candidate>& work, int threads) {
    Pass p;
    p.results.resize(work.size());
    p.seconds.resize(work.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < work.size(); i = next++) {
            const auto t0 = std::chrono::steady_clock::now();
            const double w0 = RunDelay();
            p.results[i] = plow::PlayCandidates(level, {work[i]}, 1).front();
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            p.seconds[i] = std::max(0.0, wall - (RunDelay() - w0));
        }
    };
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    p.cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    p.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return p;
}

// The batch's length on `threads` threads that each take the next play as they finish one.
double Makespan(const std::vector<double>& seconds, int threads) {
    std::priority_queue<double, std::vector<double>, std::greater<>> free;
    for (int t = 0; t < threads; ++t) free.push(0.0);
    double end = 0.0;
    for (double s : seconds) {
        const double done = free.top() + s;
        free.pop();
        free.push(done);
        end = std::max(end, done);
    }
    return end;
}

double Sum(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

}  // namespace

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

    const int cores = plow::DefaultThreads();
    // One thread without sharing, then with it (the first play fills the shared stores).
    eng::set_asset_sharing(false);
    const Pass unshared = Play(level.value(), work, 1);
    eng::set_asset_sharing(true);
    const Pass one = Play(level.value(), work, 1);
    // The all-cores batch is short, so a burst of another process's work can still slow it
    // (a lock holder taken off its core, a busy sibling core): the best of a few batches counts.
    Pass all;
    double allSeconds = 0.0;
    bool allSame = true;
    for (int k = 0; k < kAllCoresBatches; ++k) {
        Pass p = Play(level.value(), work, cores);
        const double s = Makespan(p.seconds, cores);
        allSame = allSame && (k == 0 || p.cleaned() == all.cleaned());
        if (k == 0 || s < allSeconds) {
            allSeconds = s;
            all = std::move(p);
        }
    }

    const double oneSeconds = Sum(one.seconds);
    std::cerr << work.size() << " plays: one thread " << one.wall << " s wall, " << oneSeconds
              << " s without waits for a core; " << cores << " threads " << all.wall << " s wall, "
              << allSeconds << " s without them (wall ratio " << one.wall / all.wall << "x)\n";
    bench::figure("solve_speedup_threads", oneSeconds / allSeconds, "x");
    const double plays = static_cast<double>(work.size());
    bench::figure("solve_candidate_ms", one.cpu / plays * 1e3, "ms");
    bench::figure("solve_candidate_ms_unshared", unshared.cpu / plays * 1e3, "ms");
    const bool same =
        allSame && one.cleaned() == all.cleaned() && one.cleaned() == unshared.cleaned();
    if (!same) std::cerr << "shared and unshared plays, or one thread and all, differ\n";
    return same ? 0 : 1;
}
