// Every range of the level format, just inside each bound: the level still ends, won or lost,
// within a bounded time after its last throw. A level (the first, unless a case names another)
// is played with its stored throws, then one throw every few seconds until every charge is
// spent, as a player who keeps trying.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "app/templates/level_template.h"
#include "engine/input/scripted_input.h"

namespace plow {
namespace {

using nlohmann::json;

// Game seconds a level may take after its last throw: a throw rests within seconds and the cars
// park within a few more.
constexpr double kDecideWithin = 30.0;
constexpr float kThrowEvery = 4.0f;

json LevelFile(const std::string& name) {
    std::ifstream in(std::string(PLOW_SOURCE_DIR) + "/assets/levels/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

json Points(int n, float x0, float z0, float dx, float dz) {
    json a = json::array();
    for (int i = 0; i < n; ++i)
        a.push_back({x0 + dx * static_cast<float>(i % 8), z0 + dz * (i / 8)});
    return a;
}

json Objects(const json& points, const char* key) {
    json a = json::array();
    for (const json& p : points) a.push_back({{key, p}});
    return a;
}

struct Bound {
    const char* name;
    const char* pointer;
    json value;
    bool mustWin = false;               // the stored throw still wins it
    const char* alsoPointer = nullptr;  // a second change the first needs
    json alsoValue = nullptr;
    const char* level = "01_first_bay.json";
};

void PrintTo(const Bound& b, std::ostream* os) {
    *os << b.level << " " << b.pointer << " = " << b.value.dump();
}

json One(json object) {
    return json::array({std::move(object)});
}

enum class Outcome { Undecided, Win, Fail };

Outcome Play(const LevelData& level) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({level}, o);
    Outcome outcome = Outcome::Undecided;
    const int key = 0;
    scene.OnLevelWin().add_listener(&key, "win", [&] { outcome = Outcome::Win; });
    scene.OnLevelFail().add_listener(&key, "fail", [&] { outcome = Outcome::Fail; });
    // The stored throws, then one every few seconds for each further charge and pick-up.
    std::vector<ThrowData> throws = level.solution;
    float at = throws.empty() ? 1.5f : throws.back().at + throws.back().duration;
    const int spare = level.charges + static_cast<int>(level.batteries.size());
    for (int i = 0; i < spare; ++i) throws.push_back(MakeThrow(at += kThrowEvery, 90.0f, 1.0f));
    eng::ScriptedInput script;
    AddSolution(script, throws, 0.0);
    scene.set_input_feed(&script);
    const double until = throws.back().at + kDecideWithin;
    while (outcome == Outcome::Undecided && scene.world().time().clock < until) scene.frame();
    scene.set_input_feed(nullptr);
    scene.OnLevelWin().remove_listener(&key, "win");
    scene.OnLevelFail().remove_listener(&key, "fail");
    return outcome;
}

class RangeBounds : public ::testing::TestWithParam<Bound> {};

TEST_P(RangeBounds, TheLevelEndsWonOrLostInBoundedTime) {
    const Bound& b = GetParam();
    json j = LevelFile(b.level);
    j[json::json_pointer(b.pointer)] = b.value;
    if (b.alsoPointer) j[json::json_pointer(b.alsoPointer)] = b.alsoValue;
    auto parsed = ParseLevel(j.dump(), "bound.json");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    ASSERT_TRUE(CheckLevelSettings(parsed.value()).ok());
    const Outcome o = Play(parsed.value());
    EXPECT_NE(o, Outcome::Undecided) << b.pointer << " = " << b.value.dump();
    if (b.mustWin) {
        EXPECT_EQ(o, Outcome::Win) << b.pointer << " = " << b.value.dump();
    }
}

// A wide one-bay park ([-10, 10] x [-24, 14]) won by one straight throw up the middle, which
// needs none of its walls: the ground and slot-count bounds are tried on it.
constexpr const char* kWide = "../../tests/app/levels/wide_first_bay.json";

// Slots, cars and obstacles at the largest counts, placed on the wide park's ground away from
// its throw's lane.
const json kSixteenSlots = Objects(Points(16, -8.75f, 2.0f, 2.5f, 6.0f), "position");
const json kObstacles = [] {
    json a = Objects(Points(kMaxObstacles, -9.5f, -23.5f, 0.3f, 0.3f), "position");
    for (json& o : a) o["size"] = {0.2, 0.2};
    return a;
}();

const Bound kBounds[] = {
    {"charges_min", "/charges", 1, true},
    {"charges_max", "/charges", kMaxCharges, true},
    {"ground_min", "/ground/min", json::array({-38, -38}), true, nullptr, nullptr, kWide},
    {"ground_max", "/ground/max", json::array({38, 38}), true, nullptr, nullptr, kWide},
    {"columns_min", "/snow/columns", 1},
    {"columns_max", "/snow/columns", kMaxSnowBlocks},
    {"rows_min", "/snow/rows", 1},
    {"rows_max", "/snow/rows", kMaxSnowBlocks},
    {"block_min", "/snow/blockSize", 1e-6},
    {"block_max", "/snow/blockSize", 10},
    {"depth_min", "/snow/depth", 1e-6},
    {"depth_max", "/snow/depth", 5},
    {"force_min", "/robot/maxForce", kMinRobotMaxForce},
    {"force_max", "/robot/maxForce", kRobotMaxVelocity},
    {"slots_max", "/slots", kSixteenSlots, false, "/cars",
     json{{"start", {-9, -22}}, {"step", {1, 0}}}, kWide},
    {"slot_yaw_min", "/slots/0/yaw", -360, true},
    {"slot_yaw_max", "/slots/0/yaw", 360, true},
    {"slot_size_min", "/slots/0/size", json::array({1, 1})},
    {"slot_size_max", "/slots/0/size", json::array({8, 8})},
    {"car_step_min", "/cars/step", json::array({-20, -20}), true},
    {"car_step_max", "/cars/step", json::array({20, 20}), true},
    {"car_yaw_min", "/cars/yaw", -360, true},
    {"car_yaw_max", "/cars/yaw", 360, true},
    {"car_speed_min", "/cars/speed", kMinCarSpeed, true},
    {"car_speed_max", "/cars/speed", 50, true},
    {"car_accel_min", "/cars/acceleration", kMinCarAcceleration, true},
    {"car_accel_max", "/cars/acceleration", 200, true},
    {"car_radius_min", "/cars/radius", 1e-6, true},
    {"car_radius_max", "/cars/radius", 3},
    {"stopping_min", "/cars/stoppingDistance", 0, true},
    {"stopping_below_arrival", "/cars/stoppingDistance", 0.0999999, true},
    // Cars whose path ends round a corner stopped a hair beyond the arrival distance and never
    // parked.
    {"stopping_below_arrival_17", "/cars/stoppingDistance", 0.0999999, true, nullptr, nullptr,
     "18_battery_among_cones.json"},
    {"stopping_below_arrival_23", "/cars/stoppingDistance", 0.0999999, true, nullptr, nullptr,
     "24_rows_and_a_wall.json"},
    {"stopping_below_arrival_29", "/cars/stoppingDistance", 0.0999999, true, nullptr, nullptr,
     "30_last_stand.json"},
    {"stopping_max", "/cars/stoppingDistance", kMaxCarStoppingDistance, true},
    {"obstacles_max", "/obstacles", kObstacles, true},
    {"obstacle_size_min", "/obstacles", One({{"position", {8, -20}}, {"size", {0.1, 0.1}}}), true},
    {"obstacle_size_max", "/obstacles", One({{"position", {0, 40}}, {"size", {50, 50}}})},
    {"obstacle_radius_min", "/obstacles",
     One({{"shape", "circle"}, {"position", {8, -20}}, {"radius", 0.05}}), true},
    {"obstacle_radius_max", "/obstacles",
     One({{"shape", "circle"}, {"position", {0, -30}}, {"radius", 25}})},
    {"obstacle_height_min", "/obstacles", One({{"position", {8, -20}}, {"height", 0.1}}), true},
    {"obstacle_height_max", "/obstacles", One({{"position", {8, -20}}, {"height", 10}}), true},
    {"batteries_max", "/batteries", Points(kMaxBatteries, -9.0f, -22.0f, 0.5f, 0.5f), true},
    {"lane_min", "/tollBooth",
     json{
         {"position", {4, -17}}, {"laneFrom", {0, -20}}, {"laneTo", {0, -8}}, {"laneWidth", 1e-6}}},
    {"lane_max", "/tollBooth",
     json{{"position", {4, -17}}, {"laneFrom", {0, -20}}, {"laneTo", {0, -8}}, {"laneWidth", 20}}},
    {"arrow_min", "/tutorialArrow", json{{"position", {0, -8}}, {"angle", -360}}, true},
    {"arrow_max", "/tutorialArrow", json{{"position", {0, -8}}, {"angle", 360}}, true},
    {"clean_min", "/cleanThreshold", 1e-6, true},
    {"duration_min", "/solution/0/duration", 0.02},
    {"duration_max", "/solution/0/duration", 5},
};

INSTANTIATE_TEST_SUITE_P(LevelFormat, RangeBounds, ::testing::ValuesIn(kBounds),
                         [](const ::testing::TestParamInfo<Bound>& i) { return i.param.name; });

}  // namespace
}  // namespace plow
