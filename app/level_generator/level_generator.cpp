#include "app/level_generator/level_generator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace plow::gen {
namespace {

// bays: count, where (x up to, z from, to, in half units); turned bays: chance, up to degrees;
// cones; chances of a wall, a battery, the toll booth, corner bays; the robot's shift; slack;
// forgiving band. Near, straight bays forgive more: a throw must pass within about half a unit
// of a bay's centre, a narrower angle the farther the bay.
constexpr std::array<DifficultyProfile, kMaxDifficulty> kProfiles{{
    // bays   where          yaw      cones wall batt booth corner shift slack forgiving
    {1, 1, 8, -6, 8, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 4, 240},
    {1, 2, 12, -6, 16, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 2, 3, 240},
    {2, 2, 17, -2, 25, 30, 20, 0, 1, 0, 0, 0, 0, 3, 1, 2, 2, 240},
    {2, 3, 17, 0, 25, 40, 25, 0, 2, 25, 0, 0, 0, 3, 1, 2, 2, 240},
    {2, 3, 17, 0, 25, 50, 30, 1, 2, 35, 25, 20, 0, 4, 1, 1, 0, 6},
    {3, 3, 17, 0, 25, 50, 30, 1, 3, 40, 30, 30, 15, 4, 1, 1, 0, 5},
    {3, 3, 17, 0, 25, 60, 30, 2, 3, 45, 35, 35, 20, 4, 0, 1, 0, 4},
    {3, 4, 17, 0, 25, 60, 30, 2, 3, 50, 40, 35, 25, 4, 0, 1, 0, 1},
    {3, 4, 17, 0, 25, 70, 30, 2, 4, 55, 45, 40, 30, 4, 0, 0, 0, 1},
    {4, 4, 17, 0, 25, 70, 30, 3, 4, 60, 50, 40, 30, 4, 0, 0, 0, 0},
}};

// The park's frame, as the hand-made levels have it: 24 units wide, the snow's 12 x 12 blocks of 2
// beyond the robot's start, the cars queued below it; with a toll booth the snow reaches down
// over the robot and the booth's lane opens it.
constexpr float kHalfWidth = 12.0f;
constexpr float kTop = 16.0f;
constexpr float kBlock = 2.0f;
constexpr eng::Vec2 kBayBox{3.0f, 5.5f};

struct Box {
    eng::Vec2 min, max;
};

bool Overlap(const Box& a, const Box& b, float margin) {
    return a.min.x < b.max.x + margin && b.min.x < a.max.x + margin && a.min.y < b.max.y + margin &&
           b.min.y < a.max.y + margin;
}

// A bay's footprint on the ground: its box, widened when it is turned (exact enough for spacing).
Box BayBox(const SlotData& s) {
    const float grow = s.yaw == 0.0f ? 0.0f : 1.0f;
    const eng::Vec2 h{kBayBox.x * 0.5f + grow, kBayBox.y * 0.5f + grow * 0.5f};
    return {s.position - h, s.position + h};
}

Box ObstacleBox(const ObstacleData& o) {
    const eng::Vec2 h = o.shape == ObstacleShape::Box ? o.size * 0.5f : eng::Vec2{o.radius};
    return {o.position - h, o.position + h};
}

class Layout {
  public:
    Layout(Pcg32& rng, const DifficultyProfile& p) : rng_(rng), p_(p) {}

    LevelData Build() {
        LevelData l;
        const bool booth = rng_.chance(p_.boothChance);
        l.groundMin = {-kHalfWidth, booth ? -38.0f : -24.0f};
        l.groundMax = {kHalfWidth, kTop};
        l.snow.min = {-kHalfWidth, booth ? -22.0f : -8.0f};
        l.snow.columns = static_cast<int>(2.0f * kHalfWidth / kBlock);
        l.snow.rows = static_cast<int>((kTop - l.snow.min.y) / kBlock);
        l.snow.blockSize = kBlock;
        // The robot stands in the booth's lane, or anywhere on the strip below the snow.
        l.robotStart =
            booth ? eng::Vec2{0.0f, -11.0f}
                  : eng::Vec2{Quarter(-4 * p_.robotShift, 4 * p_.robotShift), Quarter(-52, -40)};
        if (booth)
            l.tollBooth = TollBoothData{{4.0f, -17.0f}, {0.0f, -22.0f}, {0.0f, -10.0f}, 5.0f};

        const int bays = rng_.range(p_.baysMin, p_.baysMax);
        if (bays >= 2 && rng_.chance(p_.cornerChance)) {
            l.slots.push_back({{-8.0f, 11.0f}, 45.0f, kBayBox});
            l.slots.push_back({{8.0f, 11.0f}, -45.0f, kBayBox});
        }
        // Random bays may box each other in: start the free ones again until all fit.
        const std::size_t fixed = l.slots.size();
        for (int round = 0; round < 50 && static_cast<int>(l.slots.size()) < bays; ++round) {
            l.slots.resize(fixed);
            for (int tries = 0; static_cast<int>(l.slots.size()) < bays && tries < 40; ++tries)
                PlaceBay(l);
        }
        if (rng_.chance(p_.wallChance)) PlaceWall(l);
        const int cones = rng_.range(p_.conesMin, p_.conesMax);
        for (int placed = 0, tries = 0; placed < cones && tries < 100; ++tries)
            placed += PlaceCone(l) ? 1 : 0;
        if (rng_.chance(p_.batteryChance))
            for (int tries = 0; l.batteries.empty() && tries < 100; ++tries) PlaceBattery(l);

        const auto n = static_cast<float>(l.slots.size());
        if (booth) {
            l.cars.start = {0.0f, -24.5f};
            l.cars.step = {0.0f, -4.4f};
        } else {
            l.cars.start = {-3.0f * (n - 1.0f), -17.0f};
            l.cars.step = {6.0f, 0.0f};
        }
        // Generous until the proof knows the fewest.
        l.charges = std::min(kMaxCharges, static_cast<int>(l.slots.size()) + 2);
        return l;
    }

  private:
    // A number on the half-unit grid from lo/2 to hi/2, or the quarter-unit one from lo/4 to hi/4.
    float Half(int lo, int hi) { return static_cast<float>(rng_.range(lo, hi)) * 0.5f; }
    float Quarter(int lo, int hi) { return static_cast<float>(rng_.range(lo, hi)) * 0.25f; }

    bool ClearOfBays(const LevelData& l, const Box& b, float margin) const {
        for (const SlotData& s : l.slots)
            if (Overlap(BayBox(s), b, margin)) return false;
        return true;
    }
    bool ClearOfObstacles(const LevelData& l, const Box& b, float margin) const {
        for (const ObstacleData& o : l.obstacles)
            if (Overlap(ObstacleBox(o), b, margin)) return false;
        return true;
    }
    bool ClearOfRobot(const LevelData& l, const Box& b, float margin) const {
        return !Overlap({l.robotStart, l.robotStart}, b, margin);
    }

    void PlaceBay(LevelData& l) {
        SlotData s;
        s.position = {Quarter(-2 * p_.bayXMax, 2 * p_.bayXMax),
                      Quarter(2 * p_.bayZMin, 2 * p_.bayZMax)};
        if (rng_.chance(p_.yawChance)) {
            const int steps = std::max(0, (p_.maxYaw - 15) / 5);
            s.yaw =
                static_cast<float>((15 + 5 * rng_.range(0, steps)) * (rng_.chance(50) ? 1 : -1));
        }
        s.size = kBayBox;
        if (ClearOfBays(l, BayBox(s), 1.5f)) l.slots.push_back(s);
    }

    // A wall across the park with a gap to go through, or a free-standing one.
    void PlaceWall(LevelData& l) {
        for (int tries = 0; tries < 40; ++tries) {
            const float z = Half(-4, 14);
            std::vector<ObstacleData> parts;
            auto part = [&](float x0, float x1) {
                if (x1 - x0 < 1.0f) return;
                ObstacleData o;
                o.shape = ObstacleShape::Box;
                o.position = {(x0 + x1) * 0.5f, z};
                o.size = {x1 - x0, 1.0f};
                o.height = 1.5f;
                parts.push_back(o);
            };
            if (rng_.chance(50)) {
                const float gap = Half(-12, 12);
                const float width = Half(10, 14);
                part(-kHalfWidth, gap - width * 0.5f);
                part(gap + width * 0.5f, kHalfWidth);
            } else {
                const float x = Half(-12, 12);
                const float half = Half(4, 8);
                part(x - half, x + half);
            }
            bool clear = !parts.empty();
            for (const ObstacleData& o : parts)
                clear = clear && ClearOfBays(l, ObstacleBox(o), 1.0f) &&
                        ClearOfRobot(l, ObstacleBox(o), 3.0f);
            if (!clear) continue;
            l.obstacles.insert(l.obstacles.end(), parts.begin(), parts.end());
            return;
        }
    }

    bool PlaceCone(LevelData& l) {
        ObstacleData o;
        o.shape = ObstacleShape::Circle;
        o.radius = 0.6f + 0.2f * static_cast<float>(rng_.range(0, 3));
        o.position = {Half(-20, 20), Half(-8, 26)};
        const Box b = ObstacleBox(o);
        if (!ClearOfBays(l, b, 1.0f) || !ClearOfObstacles(l, b, 2.0f) || !ClearOfRobot(l, b, 3.5f))
            return false;
        l.obstacles.push_back(o);
        return true;
    }

    void PlaceBattery(LevelData& l) {
        const eng::Vec2 at{Half(-18, 18), Half(-10, 20)};
        const Box b{at, at};
        if (ClearOfBays(l, b, 1.0f) && ClearOfObstacles(l, b, 1.5f) && ClearOfRobot(l, b, 3.0f))
            l.batteries.push_back(at);
    }

    Pcg32& rng_;
    const DifficultyProfile& p_;
};

int Clamp(int difficulty) {
    return std::clamp(difficulty, kMinDifficulty, kMaxDifficulty);
}

}  // namespace

const DifficultyProfile& ProfileFor(int difficulty) {
    return kProfiles[static_cast<std::size_t>(Clamp(difficulty) - 1)];
}

ParkSequence::ParkSequence(ParkId id)
    : id_{id.seed, Clamp(id.difficulty)},
      rng_(MixSeed(id.seed, static_cast<std::uint64_t>(Clamp(id.difficulty)))) {}

ParkSequence::Candidate ParkSequence::Next() {
    ++drawn_;
    const DifficultyProfile& p = ProfileFor(id_.difficulty);
    Candidate c{Layout(rng_, p).Build(), rng_.range(p.slackMin, p.slackMax)};
    c.level.name = ParkName(id_);
    c.level.chapter = ParkChapter(id_.difficulty);
    return c;
}

std::string ParkName(ParkId id) {
    return "Park " + EncodeShareCode(id);
}

std::string ParkChapter(int difficulty) {
    return "Generated " + std::to_string(Clamp(difficulty));
}

std::uint32_t DailySeed(std::int64_t daysSinceEpoch) {
    return static_cast<std::uint32_t>(
        MixSeed(static_cast<std::uint64_t>(daysSinceEpoch), 0xDA11Bu) >> 32u);
}

int EndlessDifficulty(int index) {
    return Clamp(1 + std::max(0, index) / 2);
}

std::uint32_t EndlessSeed(std::uint32_t runSeed, int index) {
    return static_cast<std::uint32_t>(MixSeed(runSeed, static_cast<std::uint64_t>(index)) >> 32u);
}

std::string LevelToJson(const LevelData& l) {
    using nlohmann::ordered_json;
    // Rounded as a hand-written file would hold them; every value here sits on a coarse grid.
    auto r = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    auto v2 = [&](eng::Vec2 p) { return ordered_json::array({r(p.x), r(p.y)}); };
    ordered_json j;
    j["name"] = l.name;
    if (!l.chapter.empty()) j["chapter"] = l.chapter;
    j["charges"] = l.charges;
    j["ground"] = {{"min", v2(l.groundMin)}, {"max", v2(l.groundMax)}};
    j["snow"] = {{"min", v2(l.snow.min)},
                 {"columns", l.snow.columns},
                 {"rows", l.snow.rows},
                 {"blockSize", r(l.snow.blockSize)},
                 {"depth", r(l.snow.depth)}};
    j["robot"] = {{"position", v2(l.robotStart)}};
    ordered_json slots = ordered_json::array();
    for (const SlotData& s : l.slots)
        slots.push_back({{"position", v2(s.position)}, {"yaw", r(s.yaw)}, {"size", v2(s.size)}});
    j["slots"] = slots;
    j["cars"] = {{"start", v2(l.cars.start)}, {"step", v2(l.cars.step)}};
    if (!l.obstacles.empty()) {
        ordered_json obstacles = ordered_json::array();
        for (const ObstacleData& o : l.obstacles) {
            ordered_json e;
            e["shape"] = o.shape == ObstacleShape::Box ? "box" : "circle";
            e["position"] = v2(o.position);
            if (o.shape == ObstacleShape::Box)
                e["size"] = v2(o.size);
            else
                e["radius"] = r(o.radius);
            e["height"] = r(o.height);
            obstacles.push_back(e);
        }
        j["obstacles"] = obstacles;
    }
    if (!l.batteries.empty()) {
        ordered_json batteries = ordered_json::array();
        for (eng::Vec2 b : l.batteries) batteries.push_back(v2(b));
        j["batteries"] = batteries;
    }
    if (l.tollBooth)
        j["tollBooth"] = {{"position", v2(l.tollBooth->position)},
                          {"laneFrom", v2(l.tollBooth->laneFrom)},
                          {"laneTo", v2(l.tollBooth->laneTo)},
                          {"laneWidth", r(l.tollBooth->laneWidth)}};
    if (!l.solution.empty()) j["solution"] = ordered_json::parse(SolutionToJson(l.solution));
    return j.dump(2) + "\n";
}

}  // namespace plow::gen
