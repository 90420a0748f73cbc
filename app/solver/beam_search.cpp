/*
 * Grows throw sequences one throw at a time, plays out every extension of the sequences kept so
 * far, and stops at the first completing play that passes acceptance. Work list, results and
 * ranking are tied together by index: result i belongs to work item i, and sorting moves only
 * indices. Each work item carries its full throw list, so a survivor can seed the next depth or be
 * returned as it is. The nudged and phase-shifted checks go through the same PlayCandidates call
 * as the search itself.
 */
#include "app/solver/beam_search.h"

#include <algorithm>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "app/solver/play_score.h"

namespace plow {

using Throws = std::vector<ThrowData>;

// Ordered by direction, then power: 48 directions and five powers give 240 throws, 7.5 degrees
// apart.
std::vector<ThrowData> GridThrows(float at, int directions, const std::vector<float>& powers) {
    std::vector<ThrowData> out;
    for (int d = 0; d < directions; ++d)
        for (float p : powers)
            out.push_back(MakeThrow(at, 360.0f * static_cast<float>(d) / directions, p));
    return out;
}

// Needs at least one throw, since the time limit counts from the last one. Merely completing is
// not enough here: every play must have won. Phase 3, for example, makes the first frame 1.5 frame
// times long.
bool WinsEveryPhase(const LevelData& level, const Throws& t, int jobs, eng::log::LogSink* playLog) {
    std::vector<Candidate> work;
    for (int phase = 0; phase < kPhases; ++phase)
        work.push_back({t, t.back().at + 60.0f, true,
                        MainScene::kFrameTime * (1.0f + static_cast<float>(phase) / kPhases)});
    for (const SimResult& r : PlayCandidates(level, work, jobs, playLog))
        if (!r.won) return false;
    return true;
}

// Also needs a non-empty list. Completing counts as much as winning, because these plays end only
// 8 seconds after the last throw.
int ForgivingWins(const LevelData& level, const Throws& t, int jobs, eng::log::LogSink* playLog) {
    std::vector<Candidate> work;
    const float until = t.back().at + 8.0f;
    for (Throws& n : OneThrowNudges(t))
        work.push_back({std::move(n), until, false, MainScene::kFrameTime});
    for (float turn : {-15.0f, -7.5f, 7.5f, 15.0f})
        for (float power : {0.7f, 0.85f, 1.0f}) {
            Throws n = t;
            n.front() = NudgeThrow(n.front(), turn, power);
            work.push_back({std::move(n), until, false, MainScene::kFrameTime});
        }
    int wins = 0;
    for (const SimResult& r : PlayCandidates(level, work, jobs, playLog))
        wins += (r.complete || r.won) ? 1 : 0;
    return wins;
}

std::optional<BeamSearchResult> BeamSearch(const LevelData& level, const BeamSearchOptions& o) {
    auto candidates = o.candidates;
    if (!candidates)
        candidates = [](float at, const SimResult*) {
            return GridThrows(at, 48, {0.35f, 0.5f, 0.65f, 0.8f, 1.0f});
        };
    struct Entry {
        Throws throws;
        std::optional<SimResult> state;
    };
    std::vector<Entry> beam{{{}, std::nullopt}};
    // A negative maxThrows selects the level's own limit; zero runs no depth and finds nothing.
    const int maxThrows =
        o.maxThrows >= 0 ? o.maxThrows : level.charges + static_cast<int>(level.batteries.size());
    int plays = 0;
    for (int depth = 0; depth < maxThrows; ++depth) {
        // With a spacing of 6, the throws fall at 1.5, 7.5 and 13.5 seconds.
        const float at = 1.5f + o.spacing * static_cast<float>(depth);
        std::vector<Candidate> work;
        for (const Entry& prefix : beam)
            for (const ThrowData& t : candidates(at, prefix.state ? &*prefix.state : nullptr)) {
                Throws play = prefix.throws;
                play.push_back(t);
                // The play ends exactly when the next throw would start, so its result is the
                // state the next depth aims from.
                work.push_back({play, at + o.spacing, false, MainScene::kFrameTime});
            }
        if (work.empty()) break;
        const std::vector<SimResult> res = PlayCandidates(level, work, o.jobs, o.playLog);
        plays += static_cast<int>(work.size());
        std::vector<std::size_t> order(work.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // The stable sort keeps equal scores in work order, so ties do not change from run to run.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return PlayScore(res[x]) > PlayScore(res[y]);
        });
        if (o.log)
            *o.log << "depth " << depth + 1 << ": best score " << PlayScore(res[order[0]]) << " ("
                   << work.size() << " plays)\n";
        if (o.forgivingPicks > 0) {
            // The completing plays, up to forgivingPicks of them spread over the ranking, most
            // forgiving first (ties keep the ranking's order).
            std::vector<std::size_t> completing;
            // Stopping at the first incomplete play relies on PlayScore ranking completing plays
            // above the rest.
            for (std::size_t k = 0; k < order.size(); ++k) {
                if (!res[order[k]].complete && !res[order[k]].won) break;
                completing.push_back(order[k]);
            }
            const std::size_t picks =
                std::min(completing.size(), static_cast<std::size_t>(o.forgivingPicks));
            std::vector<std::size_t> picked;
            std::vector<int> wins;
            for (std::size_t i = 0; i < picks; ++i) {
                // Even steps through the ranking: 100 completing plays and 48 picks give positions
                // 0, 2, 4, 6 and so on up to 97.
                picked.push_back(completing[i * completing.size() / picks]);
                wins.push_back(ForgivingWins(level, work[picked.back()].throws, o.jobs, o.playLog));
                // Must match what ForgivingWins plays: four nudges per throw plus four turns at
                // three powers, so 20 for two throws.
                plays += static_cast<int>(work[picked.back()].throws.size()) * 4 + 12;
            }
            std::vector<std::size_t> byWins(picked.size());
            for (std::size_t i = 0; i < byWins.size(); ++i) byWins[i] = i;
            std::stable_sort(byWins.begin(), byWins.end(),
                             [&](std::size_t x, std::size_t y) { return wins[x] > wins[y]; });
            for (std::size_t i = 0; i < byWins.size(); ++i) order[i] = picked[byWins[i]];
            if (o.log && !picked.empty())
                *o.log << "  " << completing.size() << " completing plays; the most forgiving of "
                       << picked.size() << " wins " << wins[byWins.front()]
                       << " of its nudged plays\n";
        }
        for (std::size_t k = 0; k < order.size() && static_cast<int>(k) < o.phaseChecks; ++k) {
            const SimResult& r = res[order[k]];
            if (!r.complete && !r.won) break;
            const bool accepted = o.accept ? o.accept(work[order[k]].throws, r) : [&] {
                // WinsEveryPhase plays all its phases before judging any, so the full count is
                // right even on failure. Plays run by a custom accept are not counted.
                plays += kPhases;
                return WinsEveryPhase(level, work[order[k]].throws, o.jobs, o.playLog);
            }();
            if (accepted) return BeamSearchResult{work[order[k]].throws, r, plays};
            if (o.log)
                *o.log << "  a completing play failed to win from another phase; trying the next\n";
        }
        beam.clear();
        // Completing plays that were not accepted may stay in the beam and be extended by another
        // throw.
        for (std::size_t k = 0; k < order.size() && static_cast<int>(beam.size()) < o.beam; ++k)
            beam.push_back({work[order[k]].throws, res[order[k]]});
    }
    return std::nullopt;
}

}  // namespace plow
