// plow_solve: finds throws that win a level by playing it headless, and stores them in the level
// file. A beam search over throws (direction x power), one throw per charge, each throw's
// candidates played out on threads in this process (J at once, one per core by default); a found
// solution must win from every physics-step phase before it is kept, and of the completing plays
// the one that still wins most often with a throw nudged is stored (beam_search.h).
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

#include "app/solver/beam_search.h"
#include "app/solver/candidates.h"
#include "app/solver/level_report.h"
#include "app/templates/level_data.h"
#include "app/templates/level_template.h"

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

    plow::BeamSearchOptions search;
    search.beam = beamWidth;
    search.spacing = spacing;
    search.jobs = jobs;
    search.log = &std::cerr;
    search.forgivingPicks = 48;
    if (auto found = plow::BeamSearch(level, search)) {
        const std::string solution = plow::SolutionToJson(found->throws);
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
    std::cerr << "no solution found\n";
    return 1;
}
