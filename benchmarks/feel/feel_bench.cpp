// Game feel, in game seconds: how long a full-power throw slides on open ground before it rests
// (and how far it goes), how long the first level's car takes to park once sent, and how soon the
// first level is won after the first touch by its stored solution.
#include <cstdio>
#include <filesystem>
#include <limits>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "app/templates/level_set_file.h"
#include "engine/input/scripted_input.h"
#include "game/flow/level_controller.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"

namespace {

using plow::MainScene;

// A wide park with a small snow field out of the way: nothing but the floor under the throw.
constexpr const char* kOpenGround = R"({"name": "Open ground", "charges": 2,
  "ground": {"min": [-36, -36], "max": [36, 36]},
  "snow": {"min": [30, 30], "columns": 1, "rows": 1},
  "robot": {"position": [0, -30]},
  "slots": [{"position": [32, 32]}],
  "cars": {"start": [-30, -30]}})";

struct Throw {
    double restSeconds = 0.0;
    double distance = 0.0;
};

Throw FullThrow() {
    auto level = plow::ParseLevel(kOpenGround, "open_ground.json");
    if (!level) return {};
    plow::MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({*level}, o);
    eng::World& w = scene.world();
    w.run_frames(60, MainScene::kFrameTime);
    eng::ScriptedInput script;
    // Straight up the screen (+z), past the joystick's edge: full power.
    plow::AddSolution(script, {plow::MakeThrow(0.1f, 90.0f, 1.0f)}, w.time().unscaled_time + 1.0f);
    scene.set_input_feed(&script);
    double launched = -1.0, rested = -1.0;
    eng::Vec3 from{0.0f}, to{0.0f};
    const int key = 0;
    game::ShovelBot::OnChargeChanged().add(&key, &key, [&](int, bool recharge) {
        if (recharge || launched >= 0.0) return;
        launched = w.time().time;
        from = scene.controller()->ShovelBot->transform().position();
    });
    game::ShovelBot::OnShovelBotStop().add(&key, &key, [&] {
        if (launched < 0.0 || rested >= 0.0) return;
        rested = w.time().time;
        to = scene.controller()->ShovelBot->transform().position();
    });
    w.run_until([&] { return rested >= 0.0; }, MainScene::kFrameTime, 1200);
    game::ShovelBot::OnChargeChanged().remove(&key, &key);
    game::ShovelBot::OnShovelBotStop().remove(&key, &key);
    scene.set_input_feed(nullptr);
    if (rested < 0.0) return {std::numeric_limits<double>::infinity(), 0.0};
    return {rested - launched, glm::distance(from, to)};
}

struct Win {
    double fromFirstTouch = std::numeric_limits<double>::infinity();
    double carParked = std::numeric_limits<double>::infinity();  // from its dispatch
};

// The first level played by its stored solution.
Win FirstLevel() {
    auto set = plow::LoadLevelSetFile(std::filesystem::path(PLOW_SOURCE_DIR) / "assets" / "levels" /
                                      "set.json");
    if (!set) return {};
    auto loaded = plow::LoadLevels(set.value());
    if (loaded.empty() || !loaded.front().data || loaded.front().data->solution.empty()) return {};
    const plow::LevelData level = *loaded.front().data;
    plow::MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({level}, o);
    eng::World& w = scene.world();
    double loadedAt = -1.0, completeAt = -1.0, parkedAt = -1.0, wonAt = -1.0;
    const int key = 0;
    scene.OnLevelLoaded().add_listener(&key, &key, [&] {
        if (loadedAt < 0.0) loadedAt = w.time().time;
    });
    scene.OnLevelWin().add_listener(&key, &key, [&] {
        if (wonAt < 0.0) wonAt = w.time().time;
    });
    game::LevelController::OnCompleteLevel().add(&key, &key, [&] { completeAt = w.time().time; });
    w.run_until([&] { return loadedAt >= 0.0; }, MainScene::kFrameTime, 60);
    game::LevelController* c = scene.controller();
    if (!c || c->Vehicles.empty()) return {};
    c->Vehicles.front()->reachParkingSlot.add(&key, &key, [&] {
        if (parkedAt < 0.0) parkedAt = w.time().time;
    });
    eng::ScriptedInput script;
    plow::AddSolution(script, level.solution, w.time().unscaled_time);
    scene.set_input_feed(&script);
    w.run_until([&] { return wonAt >= 0.0; }, MainScene::kFrameTime, 60 * 60);
    game::LevelController::OnCompleteLevel().remove(&key, &key);
    scene.set_input_feed(nullptr);
    Win r;
    if (wonAt >= 0.0) r.fromFirstTouch = wonAt - loadedAt - level.solution.front().at;
    // The first car leaves at the completion.
    if (parkedAt >= 0.0 && completeAt >= 0.0) r.carParked = parkedAt - completeAt;
    return r;
}

}  // namespace

int main() {
    const Throw t = FullThrow();
    const Win win = FirstLevel();
    std::printf("FIGURE full_throw_rest_s: %.2f s\n", t.restSeconds);
    std::printf("FIGURE full_throw_distance: %.1f units\n", t.distance);
    std::printf("FIGURE level1_car_park_s: %.2f s\n", win.carParked);
    std::printf("FIGURE level1_fastest_win_s: %.2f s\n", win.fromFirstTouch);
    return 0;
}
