#include "app/solver/candidates.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/core/random.h"

namespace plow {

int DefaultThreads() {
#ifdef __EMSCRIPTEN__
    return 1;  // the page and node builds have no threads: the plays run one after another
#else
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#endif
}

std::vector<SimResult> PlayCandidates(const LevelData& level,
                                      const std::vector<Candidate>& candidates, int threads,
                                      eng::log::LogSink* log) {
    std::vector<SimResult> out(candidates.size());
    if (threads <= 0) threads = DefaultThreads();
    const int n = std::min<int>(threads, static_cast<int>(candidates.size()));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < candidates.size(); i = next++) {
            // Every play starts the streams afresh, as a process of its own would.
            eng::Random::gameplay() = eng::Random(0x5EED0001ull);
            eng::Random::cosmetic() = eng::Random(0x5EED0002ull);
            const Candidate& c = candidates[i];
            out[i] = Simulate(level, c.throws, c.until, c.toWin, c.firstFrame, log);
        }
    };
    if (n <= 1) {
        work();
        return out;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    return out;
}

}  // namespace plow
