#pragma once
// The level report: how hard each level of a set is, from headless plays of it.
//
// Per level: the charges given; the fewest charges any found winning play spends (the stored
// solution, or a shorter one a small search finds); the slack between the two; how many first
// throws out of a fixed sample win when the stored solution's later throws follow (how forgiving
// the level is); the game seconds from the load to the win by the stored solution. A level that
// no found play wins is reported as unwinnable; two levels with the same layout are flagged.
#include <ostream>
#include <string>
#include <vector>

#include "app/templates/level_data.h"

namespace plow {

struct ReportOptions {
    int directions = 48;  // the first-throw sample: directions x powers, the search's grid too
    std::vector<float> powers{0.35f, 0.5f, 0.65f, 0.8f, 1.0f};
    int searchDirections = 24;  // the search for a thriftier play, on a coarser grid
    std::vector<float> searchPowers{0.4f, 0.6f, 0.8f, 1.0f};
    int beam = 2;
    float spacing = 3.5f;  // game seconds between a search's throws
    int jobs = 0;          // plays run at once on threads; 0: one per core
};

struct LevelReport {
    std::string file, name, chapter;
    int chargesGiven = 0;
    bool winnable = false;
    int fewestCharges = -1;  // -1 when no found play wins
    int forgiving = 0;       // winning first throws of the sample
    int sample = 0;
    float solutionSeconds = -1.0f;  // -1 when the stored solution does not win
    std::string sameLayoutAs;       // an earlier level of the set with this layout, if any
};

LevelReport ReportLevel(const LevelData& level, const ReportOptions& options);

// Everything that makes two levels the same puzzle (ground, snow, robot, bays, obstacles,
// batteries, booth), as text: equal keys, the same layout.
std::string LayoutKey(const LevelData& level);

// Reports every level (in order) and flags repeated layouts.
std::vector<LevelReport> ReportLevels(const std::vector<LevelData>& levels,
                                      const ReportOptions& options);

// One table row a level, then one line per unwinnable level or repeated layout.
void PrintReport(const std::vector<LevelReport>& reports, std::ostream& out);

// plow_solve --report [SET.json | LEVEL.json ...] [--jobs J]: prints the report; exit code 1 when
// a level is unwinnable or cannot be read, 2 for bad arguments.
int RunLevelReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace plow
