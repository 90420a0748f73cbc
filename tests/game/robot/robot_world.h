#pragma once
// A headless game world around one plough robot: scripted touches, the interface hit test, planar
// physics, navigation, the game manager in Playing, the shared assets and the robot's template.
#include <memory>
#include <vector>

#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "engine/render/texture.h"
#include "engine/shared/asset_database.h"
#include "game/flow/game_manager.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/bot_visual.h"
#include "game/robot/shovel_bot.h"
#include "game/robot/shovel_bot_template.h"
#include "pointer_fixture.h"

namespace game::testing {

// Records the robot's static notifications while alive.
struct RobotEvents {
    std::vector<std::pair<int, bool>> charges;
    int stops = 0, begin_aims = 0, resets = 0;
    std::vector<int> init_max;
    RobotEvents() {
        ShovelBot::OnChargeChanged().add(this, nullptr, [this](int left, bool re) {
            charges.push_back({left, re});
        });
        ShovelBot::OnShovelBotStop().add(this, nullptr, [this] { ++stops; });
        ShovelBot::OnBeginAim().add(this, nullptr, [this] { ++begin_aims; });
        ShovelBot::OnResetCharges().add(this, nullptr, [this] { ++resets; });
        ShovelBot::OnInitMaxAttempts().add(this, nullptr, [this](int n) { init_max.push_back(n); });
    }
    ~RobotEvents() {
        ShovelBot::OnChargeChanged().remove_all(this);
        ShovelBot::OnShovelBotStop().remove_all(this);
        ShovelBot::OnBeginAim().remove_all(this);
        ShovelBot::OnResetCharges().remove_all(this);
        ShovelBot::OnInitMaxAttempts().remove_all(this);
    }
    RobotEvents(const RobotEvents&) = delete;
    RobotEvents& operator=(const RobotEvents&) = delete;
};

struct RobotWorld : PointerWorld {
    eng::PhysicsSystem physics{world};
    eng::NavSystem nav;
    eng::AssetDatabase db;
    RobotEvents events_seen;
    GameManager* gm = nullptr;
    ShovelBot* bot = nullptr;
    ShovelBotAssets assets;
    ShovelBotSettings settings;

    RobotWorld() {
        world.services().set<eng::NavSystem>(&nav);
        world.add_frame_start_hook(&nav);
        auto* state = db.get_or_create<GameStateVariable>("gameState");
        world.scene().instantiate(
            {"Main", [&](eng::GameObject& root) {
                 gm = &root.add_component<GameManager>();
                 gm->gameStateVariable = state;
                 gm->OnGameplayStart = db.get_or_create<eng::Channel<>>("OnGameplayStart");
                 gm->TrackLevelProgressionStarted = db.get_or_create<eng::Channel<>>("ts");
                 gm->TrackLevelProgressionFail = db.get_or_create<eng::Channel<>>("tf");
             }});
        state->SetValue(GameState::Playing);
        assets.cutPosition = db.get_or_create<eng::Variable<eng::Vec3>>("cutPosition");
        assets.AllowCut = db.get_or_create<eng::Variable<bool>>("AllowCut");
        assets.AimDirection = db.get_or_create<eng::Variable<eng::Vec2>>("AimDirection");
        assets.maxAccumulatedForce =
            db.get_or_create<eng::Variable<float>>("maxAccumulatedForce", 24.0f);
        assets.OnBeginCut = db.get_or_create<eng::Channel<>>("OnBeginCut");
        assets.OnStartGameplay = gm->OnGameplayStart;
        assets.snowBrush = std::make_shared<eng::Texture>(4, 4);
        assets.aimMaterial = std::make_shared<eng::Material>();
    }
    ~RobotWorld() override {
        world.scene().destroy_all();
        world.remove_frame_start_hook(&nav);
    }

    // Instantiates the robot and runs its first frame.
    ShovelBot& Spawn() {
        bot = world.scene()
                  .instantiate(ShovelBotTemplate(assets, settings))
                  .get_component<ShovelBot>();
        world.frame(kDt);
        return *bot;
    }
    BotVisual& visual() const { return *bot->currentBotVisual; }
    eng::Vec2 aim() const { return assets.AimDirection->get(); }
    void set_aim(eng::Vec2 d) { assets.AimDirection->set(d); }
    eng::Vec3 velocity() const { return bot->rb->velocity(); }

    // A touch that begins now, holds the aim variable at d for a few frames and ends: the
    // joystick reader's part is played by setting the variable.
    void Throw(eng::Vec2 d, float hold = 0.1f) {
        script.down(now() + 0.001f, {270, 300});
        run_for(0.02f);
        set_aim(d);
        run_for(hold);
        script.up(now() + 0.001f, {270, 300});
        run_for(0.02f);
    }
    // Runs until the robot has reported a stop (or the time runs out); true when it did.
    bool RunUntilStop(float max_seconds = 10.0f) {
        int before = events_seen.stops;
        return world.run_until([&] { return events_seen.stops > before; }, kDt,
                               static_cast<int>(max_seconds / kDt));
    }
};

}  // namespace game::testing
