// Generated parks, proven before play, on every core of this machine.
//   generate_verified_level_s    median wall time from seed to a proven park at difficulty 5
//   generate_reject_share        candidates rejected over candidates drawn, every run below
//   generate_full_run_faults     of 50 seeds x difficulties 1, 4, 7, 10: parks not proven, files
//                                that do not load, stored solutions that do not win, repeated
//                                layouts (0 expected)
//   generate_mean_forgiving_dN   the proof's forgiving count, mean over the 50 parks of
//                                difficulty N (1, 4, 7, 10): it falls as the difficulty grows
//   generate_mean_slack_dN       spare charges, the same way
// With --write DIR it also writes each difficulty's parks and a set.json per difficulty to
// DIR/dN/, for plow_solve --report.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/level_generator/level_generator.h"
#include "app/main_scene/main_scene.h"
#include "app/park_proof/park_proof.h"
#include "app/solver/candidates.h"
#include "app/solver/level_report.h"
#include "benchmarks/support/figure.h"
#include "engine/core/log.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path writeDir;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--write") writeDir = argv[i + 1];
    // The whole run's plays drop their information lines and show their errors.
    eng::log::ErrorStream quiet(std::cerr);
    eng::log::ProcessScope quietScope(quiet);
    int drawn = 0, rejected = 0;

    std::vector<double> times;
    for (std::uint32_t seed = 1; seed <= 15; ++seed) {
        plow::gen::ProofStats stats;
        const auto t0 = std::chrono::steady_clock::now();
        const auto park = plow::gen::ProvePark({seed, 5}, {}, &stats);
        times.push_back(Seconds(std::chrono::steady_clock::now() - t0));
        drawn += stats.drawn;
        rejected += stats.rejected();
        if (!park) std::cerr << "difficulty 5, seed " << seed << ": not proven\n";
    }
    std::sort(times.begin(), times.end());
    bench::figure("generate_verified_level_s", times[times.size() / 2], "s");

    int faults = 0;
    std::set<std::string> layouts;
    for (int difficulty : {1, 4, 7, 10}) {
        double forgiving = 0.0, slack = 0.0;
        int proven = 0;
        std::vector<std::string> files;
        const std::filesystem::path dir = writeDir / ("d" + std::to_string(difficulty));
        if (!writeDir.empty()) std::filesystem::create_directories(dir);
        for (std::uint32_t seed = 1; seed <= 50; ++seed) {
            plow::gen::ProofStats stats;
            const auto park = plow::gen::ProvePark({seed, difficulty}, {}, &stats);
            drawn += stats.drawn;
            rejected += stats.rejected();
            if (!park) {
                std::cerr << "difficulty " << difficulty << ", seed " << seed << ": not proven\n";
                ++faults;
                continue;
            }
            auto loaded = plow::ParseLevel(park->json, park->level.name);
            if (!loaded) {
                std::cerr << loaded.error().message() << "\n";
                ++faults;
                continue;
            }
            const plow::LevelData& l = loaded.value();
            const auto played = plow::PlayCandidates(
                l, {{l.solution, l.solution.back().at + 60.0f, true, plow::MainScene::kFrameTime}},
                1);
            if (!played.front().won) {
                std::cerr << park->level.name << ": its stored solution does not win\n";
                ++faults;
            }
            if (!layouts.insert(plow::LayoutKey(l)).second) {
                std::cerr << park->level.name << ": a repeated layout\n";
                ++faults;
            }
            ++proven;
            forgiving += park->forgiving;
            slack += l.charges - park->fewest;
            if (!writeDir.empty()) {
                const std::string name = "seed" + std::to_string(seed) + ".json";
                std::ofstream(dir / name, std::ios::binary) << park->json;
                files.push_back(name);
            }
        }
        const std::string d = std::to_string(difficulty);
        bench::figure(("generate_mean_forgiving_d" + d).c_str(), forgiving / std::max(1, proven),
                      "throws");
        bench::figure(("generate_mean_slack_d" + d).c_str(), slack / std::max(1, proven),
                      "charges");
        if (!writeDir.empty()) {
            std::ofstream set(dir / "set.json");
            set << "{\"levels\": [";
            for (std::size_t i = 0; i < files.size(); ++i)
                set << (i ? ", " : "") << '"' << files[i] << '"';
            set << "]}\n";
        }
    }
    bench::figure("generate_reject_share", drawn ? static_cast<double>(rejected) / drawn : 0.0, "");
    bench::figure("generate_full_run_faults", faults, "");
    return faults == 0 ? 0 : 1;
}
