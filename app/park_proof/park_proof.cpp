#include "app/park_proof/park_proof.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/beam_search.h"
#include "app/solver/candidates.h"
#include "app/templates/level_template.h"

namespace plow::gen {
namespace {

using Throws = std::vector<ThrowData>;

// A full throw slides kRobotLaunchSpeed / kRobotLinearDamping units (the linear damping is the
// only drag), a throw of power p that much times p.
constexpr double kFullSlide = static_cast<double>(kRobotLaunchSpeed / kRobotLinearDamping);
// Walls bounce the robot back at this share of its speed.
constexpr double kRestitution = 0.6;
constexpr double kRobotRadius = 0.6;
// Small turns of an aim, as exact constants (no trigonometry: the same on every machine).
constexpr double kCos1p5 = 0.99965732497555726, kSin1p5 = 0.026176948307873153;
constexpr double kCos7p5 = 0.99144486137381038, kSin7p5 = 0.13052619222005157;
constexpr double kCos15 = 0.96592582628906829;
// Game seconds a forgiving-count play runs past its last throw, as the level report plays it.
constexpr float kSettle = 8.0f;

struct Dir {
    double x, y;
};

Dir Rotate(Dir d, double c, double s) {
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

float PowerFor(double slide) {
    return static_cast<float>(std::clamp(slide / kFullSlide, 0.25, 1.0));
}

// Throws from `from` at each bay not yet clean: straight at its centre (and a hair to either
// side at the lowest) at three powers, and off the left, right and far walls at full power.
Throws AimedThrows(const LevelData& l, float at, const SimResult* state) {
    const eng::Vec2 from = state ? state->robot : l.robotStart;
    const unsigned clean = state ? state->cleanMask : 0u;
    const bool banks = !l.obstacles.empty();
    Throws out;
    auto along = [&](Dir d, float power) {
        const double n = std::sqrt(d.x * d.x + d.y * d.y);
        if (n < 1e-6) return;
        out.push_back(ThrowAlong(at, d.x / n, d.y / n, power));
    };
    for (std::size_t i = 0; i < l.slots.size(); ++i) {
        if (i < 32 && (clean & (1u << i))) continue;
        const eng::Vec2 c = l.slots[i].position;
        const Dir d{static_cast<double>(c.x - from.x), static_cast<double>(c.y - from.y)};
        const double dist = std::sqrt(d.x * d.x + d.y * d.y);
        std::vector<float> powers;
        for (double extra : {2.0, 6.0, 1e9}) {
            const float p = PowerFor(dist + extra);
            if (std::find(powers.begin(), powers.end(), p) == powers.end()) powers.push_back(p);
        }
        for (float p : powers) along(d, p);
        along(Rotate(d, kCos1p5, kSin1p5), powers.front());
        along(Rotate(d, kCos1p5, -kSin1p5), powers.front());
        if (!banks) continue;
        // The bay's mirror image behind each wall the robot bounces off.
        const double left = l.groundMin.x + kRobotRadius, right = l.groundMax.x - kRobotRadius,
                     far = l.groundMax.y - kRobotRadius;
        const Dir mirrors[] = {{2.0 * left - c.x - from.x, static_cast<double>(c.y - from.y)},
                               {2.0 * right - c.x - from.x, static_cast<double>(c.y - from.y)},
                               {static_cast<double>(c.x - from.x), 2.0 * far - c.y - from.y}};
        for (const Dir& m : mirrors) {
            const double path = std::sqrt(m.x * m.x + m.y * m.y);
            along(m, PowerFor(path / kRestitution + 2.0));
        }
    }
    return out;
}

// The report's first-throw sample (48 directions x 5 powers) near the stored first throw.
Throws NearFirstThrows(const ThrowData& first) {
    const double fx = first.to.x - first.from.x, fy = first.to.y - first.from.y;
    const double fn = std::sqrt(fx * fx + fy * fy);
    Throws out;
    Dir d{1.0, 0.0};
    for (int k = 0; k < 48; ++k, d = Rotate(d, kCos7p5, kSin7p5)) {
        if (fn <= 0.0 || (d.x * fx + d.y * fy) / fn < kCos15) continue;
        for (float p : {0.35f, 0.5f, 0.65f, 0.8f, 1.0f})
            out.push_back(ThrowAlong(first.at, d.x, d.y, p));
    }
    return out;
}

// The charges a completing play spent: those it was given less those left.
int Spent(const LevelData& l, const SimResult& r) {
    return l.charges - std::max(0, r.chargesLeft);
}

}  // namespace

std::optional<ProvenPark> ProvePark(ParkId id, const ProofOptions& o, ProofStats* statsOut) {
    ProofStats local;
    ProofStats& stats = statsOut ? *statsOut : local;
    stats = {};
    ParkSequence sequence(id);
    const DifficultyProfile& profile = ProfileFor(sequence.id().difficulty);
    for (int n = 0; n < o.maxCandidates; ++n) {
        if (o.cancel && o.cancel->load()) return std::nullopt;
        const ParkSequence::Candidate candidate = sequence.Next();
        const LevelData& drawn = candidate.level;
        ++stats.drawn;
        // The proof plays the park as its file loads.
        auto parsed = ParseLevel(LevelToJson(drawn), drawn.name);
        if (!parsed || !CheckLevelSettings(parsed.value())) {
            ++stats.invalid;
            if (o.progress) o.progress(stats.drawn);
            continue;
        }
        LevelData level = parsed.value();

        LevelData given;  // the level with the charges the found play earns it
        BeamSearchOptions search;
        search.beam = o.beam;
        search.spacing = o.spacing;
        search.jobs = o.jobs;
        search.playLog = o.log;
        search.maxThrows = static_cast<int>(level.slots.size() + level.batteries.size()) + 1;
        search.phaseChecks = 3;
        search.candidates = [&level](float at, const SimResult* state) {
            return AimedThrows(level, at, state);
        };
        search.accept = [&](const Throws& throws, const SimResult& r) {
            given = level;
            given.charges = std::clamp(Spent(level, r) + candidate.slack, 1, kMaxCharges);
            stats.plays += kPhases;
            return WinsEveryPhase(given, throws, o.jobs, o.log);
        };
        const std::optional<BeamSearchResult> found = BeamSearch(level, search);
        if (found) stats.plays += found->plays;
        if (!found) {
            ++stats.unsolved;
            if (o.progress) o.progress(stats.drawn);
            continue;
        }
        given.solution = found->throws;

        std::vector<Candidate> work;
        for (const ThrowData& first : NearFirstThrows(given.solution.front())) {
            Throws play = given.solution;
            play.front() = first;
            work.push_back({play, play.back().at + kSettle, false, MainScene::kFrameTime});
        }
        int forgiving = 0;
        for (const SimResult& r : PlayCandidates(given, work, o.jobs, o.log))
            forgiving += (r.won || r.complete) ? 1 : 0;
        stats.plays += static_cast<int>(work.size());
        if (o.progress) o.progress(stats.drawn);
        if (forgiving < profile.forgivingMin || forgiving > profile.forgivingMax) {
            ++stats.unfair;
            continue;
        }
        ProvenPark out;
        out.id = sequence.id();
        out.fewest = Spent(level, found->play);
        out.forgiving = forgiving;
        out.sample = static_cast<int>(work.size());
        out.json = LevelToJson(given);
        out.level = std::move(given);
        return out;
    }
    return std::nullopt;
}

}  // namespace plow::gen
