// How much a small error in a throw costs: every level's stored solution replayed with its throws
// nudged, headless, on every core.
//   forgiveness_one_throw_win_share    one throw at a time aimed 3 degrees either way or thrown
//                                      10 % harder or softer, the others as stored
//   forgiveness_near_miss_win_share    every throw's drag points moved up to 8 pixels each way
//                                      (a fixed seed), all at once
//   forgiveness_all_green_lost_share   of the plays that ended with every bay showing clean and
//                                      not marked unreachable, the share that did not win
// A completion counts as a win (the cars then drive in). `--jobs J` plays J at once.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/solver/level_sim.h"
#include "benchmarks/support/figure.h"
#include "benchmarks/support/shipped_levels.h"

namespace {

using plow::ThrowData;

constexpr float kJitter = 8.0f;    // pixels, each coordinate of both drag points
constexpr int kNearMissRuns = 30;  // per level
constexpr float kSettle = 8.0f;    // game seconds after the last throw

struct Tally {
    int plays = 0, wins = 0, green = 0, greenLost = 0;
    void Merge(const Tally& o) {
        plays += o.plays;
        wins += o.wins;
        green += o.green;
        greenLost += o.greenLost;
    }
    // True for a play that showed every bay clean and did not win.
    bool Add(const plow::SimResult& r) {
        const bool won = r.won || r.complete;
        ++plays;
        wins += won ? 1 : 0;
        if (r.allGreen || won) {
            ++green;
            if (!won) {
                ++greenLost;
                std::cerr << "  every bay showed clean, yet " << (r.lost ? "lost" : "undecided")
                          << " at " << r.endTime << " s\n";
                return true;
            }
        }
        return false;
    }
    double Share() const { return plays > 0 ? static_cast<double>(wins) / plays : 0.0; }
};

}  // namespace

int main(int argc, char** argv) {
    int jobs = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--jobs") == 0) jobs = std::atoi(argv[i + 1]);
    bench::ShippedLevels set;
    if (!bench::LoadShippedLevels(PLOW_SOURCE_DIR, set)) return 1;

    Tally one, near;
    std::mt19937 random(0x19F0F1u);
    std::uniform_real_distribution<float> jitter(-kJitter, kJitter);
    for (const plow::LevelData& level : set.levels) {
        const std::vector<ThrowData>& stored = level.solution;
        if (stored.empty()) continue;
        const float until = stored.back().at + kSettle;
        std::vector<plow::Candidate> single, all;
        for (std::vector<ThrowData>& t : plow::OneThrowNudges(stored))
            single.push_back({std::move(t), until, false, plow::MainScene::kFrameTime});
        for (int run = 0; run < kNearMissRuns; ++run) {
            std::vector<ThrowData> t = stored;
            for (ThrowData& x : t) {
                x.from += eng::Vec2(jitter(random), jitter(random));
                x.to += eng::Vec2(jitter(random), jitter(random));
            }
            all.push_back({t, until, false, plow::MainScene::kFrameTime});
        }
        Tally levelOne, levelNear;
        for (const plow::SimResult& r : plow::PlayCandidates(level, single, jobs)) {
            if (levelOne.Add(r))
                std::cerr << "  " << plow::SolutionToJson(single[levelOne.plays - 1].throws)
                          << "\n";
        }
        for (const plow::SimResult& r : plow::PlayCandidates(level, all, jobs)) {
            if (levelNear.Add(r))
                std::cerr << "  " << plow::SolutionToJson(all[levelNear.plays - 1].throws) << "\n";
        }
        one.Merge(levelOne);
        near.Merge(levelNear);
        std::cerr << level.file << ": one throw " << levelOne.wins << "/" << levelOne.plays
                  << ", near miss " << levelNear.wins << "/" << levelNear.plays << "\n";
    }
    const int green = one.green + near.green, greenLost = one.greenLost + near.greenLost;
    std::cerr << "one throw " << one.wins << "/" << one.plays << ", near miss " << near.wins << "/"
              << near.plays << ", all green " << green << " (lost " << greenLost << ")\n";
    bench::figure("forgiveness_one_throw_win_share", one.Share(), "");
    bench::figure("forgiveness_near_miss_win_share", near.Share(), "");
    bench::figure("forgiveness_all_green_lost_share",
                  green > 0 ? static_cast<double>(greenLost) / green : 0.0, "");
    return 0;
}
