/*
 * Rates levels by playing them headlessly and prints the results as a table. RunLevelReport loads
 * and checks the levels, ReportLevels rates them in order, and ReportLevel plays the stored
 * solution first, because the charges it spends bound the depth of the search that follows.
 * SearchFewest grows throw lists one throw at a time and lets PlayScore pick which of them to
 * extend. Plays go through PlayCandidates, whose results keep the order of its input, so one index
 * serves both the work list and the results.
 */
#include "app/solver/level_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/beam_search.h"
#include "app/solver/candidates.h"
#include "app/solver/play_score.h"
#include "app/templates/level_set_file.h"
#include "app/templates/level_template.h"

namespace plow {
namespace {

using Throws = std::vector<ThrowData>;

// Game seconds a play may run past its last throw before it counts as undecided.
constexpr float kSettle = 8.0f;
// The stored solution may end later than that; it is played out to the win.
constexpr float kSolutionSettle = 60.0f;

// Plays made with toWin false stop at the completion, before the last car has parked, so
// `complete` has to count as a win here too.
bool Wins(const SimResult& r) {
    return r.won || r.complete;
}

// The charges a winning play spent: the charges given less those left at its completion.
int Spent(const LevelData& level, const SimResult& r) {
    // With 5 charges given and 2 left, 3 were spent. A negative count left is taken as 0.
    return level.charges - std::max(0, r.chargesLeft);
}

// A beam search for the thriftiest win on the coarse grid, up to `maxDepth` throws.
int SearchFewest(const LevelData& level, const ReportOptions& o, int maxDepth) {
    // One empty list, not an empty beam: the first depth extends it into the one-throw plays.
    std::vector<Throws> beam{{}};
    for (int depth = 0; depth < maxDepth; ++depth) {
        // With the default spacing the throws start at 1.5, 5.0 and 8.5 seconds, and so on.
        const float at = 1.5f + o.spacing * static_cast<float>(depth);
        std::vector<Candidate> work;
        for (const Throws& prefix : beam)
            for (const ThrowData& t : GridThrows(at, o.searchDirections, o.searchPowers)) {
                Throws play = prefix;
                play.push_back(t);
                // The play ends when the next depth's throw would start, so its score describes
                // the state that throw would find.
                work.push_back({play, at + o.spacing, false, MainScene::kFrameTime});
            }
        const std::vector<SimResult> res = PlayCandidates(level, work, o.jobs);
        int fewest = -1;
        for (const SimResult& r : res)
            if (Wins(r)) fewest = fewest < 0 ? Spent(level, r) : std::min(fewest, Spent(level, r));
        // The first depth with a win ends the search, and the lowest spending among that depth's
        // wins is the answer.
        if (fewest >= 0) return fewest;
        // Indices are sorted instead of the results, which keeps res and work paired. The stable
        // sort leaves equal scores in grid order, so ties are settled the same way on each run.
        std::vector<std::size_t> order(work.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return PlayScore(res[a]) > PlayScore(res[b]);
        });
        beam.clear();
        // Lost plays are passed over without using up a place in the beam, as no later throw can
        // rescue them.
        for (std::size_t k = 0; k < order.size() && static_cast<int>(beam.size()) < o.beam; ++k)
            if (!res[order[k]].lost) beam.push_back(work[order[k]].throws);
        if (beam.empty()) break;
    }
    return -1;
}

}  // namespace

// Cars, charges, snow depth, obstacle heights and the solution are left out, so levels that differ
// only in those share a key. Numbers keep six significant digits: 12.34567 and 12.34568 both
// become 12.3457. Slots, obstacles and batteries are written in file order, so the same items
// listed in another order give another key.
std::string LayoutKey(const LevelData& l) {
    std::ostringstream s;
    s << std::setprecision(6);
    auto v = [&](eng::Vec2 p) { s << p.x << ',' << p.y << ';'; };
    v(l.groundMin);
    v(l.groundMax);
    v(l.snow.min);
    s << l.snow.columns << ',' << l.snow.rows << ',' << l.snow.blockSize << ';';
    v(l.robotStart);
    for (const SlotData& d : l.slots) {
        v(d.position);
        s << d.yaw << ';';
        v(d.size);
    }
    for (const ObstacleData& d : l.obstacles) {
        s << static_cast<int>(d.shape) << ';';
        v(d.position);
        v(d.size);
        s << d.radius << ',' << d.yaw << ';';
    }
    for (eng::Vec2 b : l.batteries) v(b);
    if (l.tollBooth) {
        v(l.tollBooth->position);
        v(l.tollBooth->laneFrom);
        v(l.tollBooth->laneTo);
    }
    return s.str();
}

LevelReport ReportLevel(const LevelData& level, const ReportOptions& o) {
    LevelReport r;
    r.file = level.file;
    r.name = level.name;
    r.chapter = level.chapter;
    r.chargesGiven = level.charges;
    // One throw per charge and one more per battery: 3 charges and 2 batteries allow 5 throws.
    const int maxThrows = level.charges + static_cast<int>(level.batteries.size());

    // The stored solution, played out to the win.
    int storedSpent = -1;
    if (!level.solution.empty()) {
        const std::vector<SimResult> stored =
            PlayCandidates(level,
                           {{level.solution, level.solution.back().at + kSolutionSettle, true,
                             MainScene::kFrameTime}},
                           1);
        // This play runs with toWin set, so a completion whose last car has not parked within the
        // settle time does not count. storedSpent then stays -1.
        if (stored.front().won) {
            r.solutionSeconds = stored.front().endTime;
            storedSpent = Spent(level, stored.front());
        }
    }

    // Fewer throws than the stored solution spends charges on, plus one per battery.
    const int depth =
        storedSpent > 0
            ? std::min(maxThrows, storedSpent - 1 + static_cast<int>(level.batteries.size()))
            : maxThrows;
    // If the solution spends 3 charges and the level has one battery, the depth is at most 3 - 1 +
    // 1 = 3. If it spends 1 and there is no battery, the depth is 0 and the search is skipped.
    const int found = depth > 0 ? SearchFewest(level, o, depth) : -1;
    // The minimum is taken only when both are known, since -1 for "none" would otherwise win it.
    if (storedSpent >= 0 && found >= 0)
        r.fewestCharges = std::min(storedSpent, found);
    else
        r.fewestCharges = storedSpent >= 0 ? storedSpent : found;
    r.winnable = r.fewestCharges >= 0;

    // First throws of the sample that win with the stored solution's later throws after them.
    if (!level.solution.empty()) {
        std::vector<Candidate> work;
        for (const ThrowData& first :
             GridThrows(level.solution.front().at, o.directions, o.powers)) {
            Throws play = level.solution;
            play.front() = first;
            // The end is taken after the swap, so for a one-throw solution it counts from the new
            // throw.
            work.push_back({play, play.back().at + kSettle, false, MainScene::kFrameTime});
        }
        // Stays 0 without a stored solution; PrintReport relies on that for its dash and for its
        // wording.
        r.sample = static_cast<int>(work.size());
        for (const SimResult& s : PlayCandidates(level, work, o.jobs))
            r.forgiving += Wins(s) ? 1 : 0;
    }
    return r;
}

std::vector<LevelReport> ReportLevels(const std::vector<LevelData>& levels,
                                      const ReportOptions& options) {
    std::vector<LevelReport> out;
    std::vector<std::string> keys;
    for (const LevelData& l : levels) {
        out.push_back(ReportLevel(l, options));
        keys.push_back(LayoutKey(l));
        // The bound leaves out the key just added, which would match itself. Stopping at the first
        // match makes a third copy point to the first level, not the second.
        for (std::size_t k = 0; k + 1 < keys.size(); ++k)
            if (keys[k] == keys.back()) {
                out.back().sameLayoutAs = out[k].file;
                break;
            }
    }
    return out;
}

void PrintReport(const std::vector<LevelReport>& reports, std::ostream& out) {
    out << "  #  file                              chapter              given  fewest  slack  "
           "forgiving  solution_s\n";
    char line[256];
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const LevelReport& r = reports[i];
        const std::string file = std::filesystem::path(r.file).filename().string();
        // Dashes keep the -1 of an unwinnable level out of the table and out of the slack
        // subtraction.
        const std::string fewest = r.winnable ? std::to_string(r.fewestCharges) : "-";
        const std::string slack =
            r.winnable ? std::to_string(r.chargesGiven - r.fewestCharges) : "-";
        const std::string forgiving =
            r.sample > 0 ? std::to_string(r.forgiving) + "/" + std::to_string(r.sample) : "-";
        char seconds[32] = "-";
        if (r.solutionSeconds >= 0.0f)
            std::snprintf(seconds, sizeof seconds, "%.1f", r.solutionSeconds);
        std::snprintf(line, sizeof line, "%3zu  %-32s  %-19s  %5d  %6s  %5s  %9s  %10s\n", i,
                      file.c_str(), r.chapter.c_str(), r.chargesGiven, fewest.c_str(),
                      slack.c_str(), forgiving.c_str(), seconds);
        out << line;
    }
    for (const LevelReport& r : reports) {
        if (!r.winnable)
            out << r.file << ": unwinnable: no found play wins it"
                << (r.sample > 0 ? " (its stored solution loses)" : " (it stores no solution)")
                << "\n";
        if (!r.sameLayoutAs.empty())
            out << r.file << ": the same layout as " << r.sameLayoutAs << "\n";
    }
}

int RunLevelReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ReportOptions o;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A trailing --jobs without a value fails this test and is reported as an unknown option.
        if (args[i] == "--jobs" && i + 1 < args.size()) {
            // Text that is not a number reads as 0 and is raised to 1, so one thread per core is
            // had only by leaving the option out.
            o.jobs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (args[i].rfind("--", 0) == 0) {
            err << "plow_solve --report: unknown option " << args[i] << "\n";
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) files.push_back("assets/levels/set.json");
    std::vector<LevelData> levels;
    bool bad = false;
    for (const std::string& f : files) {
        if (std::filesystem::path(f).filename() == "set.json") {
            auto set = LoadLevelSetFile(f);
            // An unreadable set ends the run at once, while a single bad level only sets the exit
            // code and the others are still reported.
            if (!set) {
                err << "error: " << set.error().message() << "\n";
                return 1;
            }
            for (LoadedLevel& l : LoadLevels(set.value())) {
                if (l.data) {
                    levels.push_back(std::move(*l.data));
                } else {
                    err << "error: " << l.error->message() << "\n";
                    bad = true;
                }
            }
            continue;
        }
        auto level = LoadLevelFile(f);
        if (!level) {
            err << "error: " << level.error().message() << "\n";
            bad = true;
            continue;
        }
        levels.push_back(std::move(level.value()));
    }
    // Levels that fail the settings check are dropped before any play. erase returns the next
    // element, so the iterator is advanced only when nothing was erased.
    for (auto it = levels.begin(); it != levels.end();) {
        if (auto c = CheckLevelSettings(*it); !c) {
            err << "error: " << c.error().message() << "\n";
            bad = true;
            it = levels.erase(it);
        } else {
            ++it;
        }
    }
    const std::vector<LevelReport> reports = ReportLevels(levels, o);
    PrintReport(reports, out);
    for (const LevelReport& r : reports) bad = bad || !r.winnable;
    return bad ? 1 : 0;
}

}  // namespace plow
