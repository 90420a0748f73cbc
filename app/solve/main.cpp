// plow_solve: finds throws that win a level by playing it headless, and stores them in the level
// file. A beam search over throws (direction x power), one throw per charge, each throw's
// candidates played out on threads in this process (J at once, one per core by default); a found
// solution must win from every physics-step phase before it is kept, and of the first few such
// the one that still wins most often with one throw nudged (3 degrees, 10 % power) or its first
// throw turned a step or two is stored.
//
//   plow_solve LEVEL.json [--write] [--beam B] [--spacing S] [--jobs J]
//   plow_solve --report [SET.json | LEVEL.json ...] [--jobs J]   (app/solver/level_report.h)

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/solver/level_report.h"
#include "app/solver/level_sim.h"
#include "app/solver/play_score.h"
#include "app/templates/level_data.h"
#include "app/templates/level_template.h"

namespace {

using plow::SimResult;
using plow::ThrowData;
using Throws = std::vector<ThrowData>;

using Job = plow::Candidate;

std::vector<SimResult> RunAll(const plow::LevelData& level, const std::vector<Job>& work,
                              int jobs) {
    return plow::PlayCandidates(level, work, jobs);
}

bool WinsEveryPhase(const plow::LevelData& level, const Throws& t, int jobs) {
    std::vector<Job> work;
    for (int phase = 0; phase < 6; ++phase)
        work.push_back(
            {t, t.back().at + 60.0f, true, plow::MainScene::kFrameTime * (1.0f + phase / 6.0f)});
    for (const SimResult& r : RunAll(level, work, jobs))
        if (!r.won) return false;
    return true;
}

// Winning plays weighed against each other for forgiveness.
constexpr std::size_t kRobustPick = 48;

// How many of the play's one-throw nudges still complete the level, and of the plays whose first
// throw is turned one or two of the search's steps (7.5 degrees) either way at three powers: the
// later throws of a forgiving play still win from where a rough first throw left the robot.
int NudgedWins(const plow::LevelData& level, const Throws& t, int jobs) {
    std::vector<Job> work;
    const float until = t.back().at + 8.0f;
    for (Throws& n : plow::OneThrowNudges(t))
        work.push_back({std::move(n), until, false, plow::MainScene::kFrameTime});
    for (float turn : {-15.0f, -7.5f, 7.5f, 15.0f})
        for (float power : {0.7f, 0.85f, 1.0f}) {
            Throws n = t;
            n.front() = plow::NudgeThrow(n.front(), turn, power);
            work.push_back({std::move(n), until, false, plow::MainScene::kFrameTime});
        }
    int wins = 0;
    for (const SimResult& r : RunAll(level, work, jobs)) wins += (r.complete || r.won) ? 1 : 0;
    return wins;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0)
        return plow::RunLevelReport(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                    std::cerr);
    if (argc < 2) {
        std::cerr << "usage: plow_solve LEVEL.json [--write] [--beam B] [--spacing S] [--jobs J]\n";
        return 2;
    }
    std::string file = argv[1];
    bool write = false;
    int beamWidth = 3, jobs = plow::DefaultThreads();
    float spacing = 6.0f;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--write")
            write = true;
        else if (a == "--beam" && i + 1 < argc)
            beamWidth = std::atoi(argv[++i]);
        else if (a == "--spacing" && i + 1 < argc)
            spacing = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--jobs" && i + 1 < argc)
            jobs = std::atoi(argv[++i]);
    }
    auto parsed = plow::LoadLevelFile(file);
    if (!parsed) {
        std::cerr << "error: " << parsed.error().message() << "\n";
        return 2;
    }
    plow::LevelData level = parsed.value();
    level.solution.clear();

    std::vector<float> angles, powers = {0.35f, 0.5f, 0.65f, 0.8f, 1.0f};
    for (float a = 0.0f; a < 360.0f; a += 7.5f) angles.push_back(a);

    std::vector<Throws> beam{{}};
    const int maxThrows = level.charges + static_cast<int>(level.batteries.size());
    for (int depth = 0; depth < maxThrows; ++depth) {
        const float at = 1.5f + spacing * static_cast<float>(depth);
        std::vector<Job> work;
        for (const Throws& prefix : beam)
            for (float a : angles)
                for (float p : powers) {
                    Throws t = prefix;
                    t.push_back(plow::MakeThrow(at, a, p));
                    work.push_back({t, at + spacing, false, plow::MainScene::kFrameTime});
                }
        std::vector<SimResult> res = RunAll(level, work, jobs);
        std::vector<std::size_t> order(work.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return plow::PlayScore(res[x]) > plow::PlayScore(res[y]);
        });
        std::cerr << "depth " << depth + 1 << ": best score " << plow::PlayScore(res[order[0]])
                  << " (" << work.size() << " plays)\n";
        // Of the completing plays, the one that forgives a player's small errors best (most wins
        // with a throw nudged; ties keep the search's order) among those that also win from every
        // physics-step phase.
        std::vector<std::size_t> completing, winners;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const SimResult& r = res[order[k]];
            if (!r.complete && !r.won) break;
            completing.push_back(order[k]);
        }
        // At most kRobustPick of them, spread evenly over the search's order.
        for (std::size_t i = 0; i < completing.size() && i < kRobustPick; ++i)
            winners.push_back(
                completing[i * completing.size() / std::min(completing.size(), kRobustPick)]);
        std::vector<int> robust;
        for (std::size_t w : winners) robust.push_back(NudgedWins(level, work[w].throws, jobs));
        std::vector<std::size_t> byRobust(winners.size());
        for (std::size_t i = 0; i < byRobust.size(); ++i) byRobust[i] = i;
        std::stable_sort(byRobust.begin(), byRobust.end(),
                         [&](std::size_t x, std::size_t y) { return robust[x] > robust[y]; });
        std::size_t chosen = winners.size();
        for (std::size_t i : byRobust) {
            if (WinsEveryPhase(level, work[winners[i]].throws, jobs)) {
                std::cerr << "  " << winners.size() << " completing plays; the kept one wins "
                          << robust[i] << " of its nudged plays\n";
                chosen = i;
                break;
            }
            std::cerr << "  a completing play failed to win from another phase; trying the next\n";
        }
        if (chosen < winners.size())
            winners = {winners[chosen]};
        else
            winners.clear();
        if (!winners.empty()) {
            const std::size_t best = winners.front();
            const std::string solution = plow::SolutionToJson(work[best].throws);
            std::cout << solution << "\n";
            if (write) {
                std::ifstream in(file);
                std::stringstream text;
                text << in.rdbuf();
                nlohmann::ordered_json j = nlohmann::ordered_json::parse(text.str());
                j["solution"] = nlohmann::ordered_json::parse(solution);
                std::ofstream outFile(file);
                outFile << j.dump(2) << "\n";
            }
            return 0;
        }
        beam.clear();
        for (std::size_t k = 0; k < order.size() && static_cast<int>(beam.size()) < beamWidth; ++k)
            beam.push_back(work[order[k]].throws);
    }
    std::cerr << "no solution found\n";
    return 1;
}
