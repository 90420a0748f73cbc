// The shipped first level played headless with scripted keys and controller input, through the
// same joystick and rules a finger uses; an unplugged controller launches nothing, and R retries.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/main_scene/main_scene.h"
#include "engine/input/scripted_input.h"
#include "game/flow/level_controller.h"
#include "game/robot/shovel_bot.h"

namespace plow {
namespace {

using eng::Key;
using eng::PadButton;

LevelData FirstLevel() {
    const std::string path = "assets/levels/01_first_bay.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto level = ParseLevel(text.str(), path);
    EXPECT_TRUE(level.ok()) << (level.ok() ? "" : level.error().message());
    return level.value();
}

struct PlayedLevel {
    int wins = 0;
    int loads = 0;
    std::vector<int> launches;  // charges spent, one entry per load (up to the win)
    float aim = 0.0f;           // the longest aim the robot was given
};

// Plays the first level for `seconds` with the script as the only input.
PlayedLevel Play(eng::ScriptedInput& script, float seconds) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({FirstLevel()}, o);
    scene.set_input_feed(&script);
    PlayedLevel p;
    scene.OnLevelWin().add_listener(&p, "win", [&p] { ++p.wins; });
    scene.OnLevelLoaded().add_listener(&p, "load", [&p] {
        ++p.loads;
        p.launches.push_back(0);
    });
    const auto* aim = scene.assets().find<eng::Variable<eng::Vec2>>("AimDirection");
    const int frames = static_cast<int>(seconds / MainScene::kFrameTime);
    for (int i = 0; i < frames && p.wins == 0; ++i) {
        scene.frame();
        if (game::LevelController* c = scene.controller(); c && c->ShovelBot && !p.launches.empty())
            p.launches.back() = std::max(p.launches.back(), c->ShovelBot->currentThrowAttempt);
        p.aim = std::max(p.aim, eng::length(aim->get()));
    }
    scene.set_input_feed(nullptr);
    return p;
}

TEST(PlayerInput, HoldingUpThenSpaceWinsTheFirstLevel) {
    eng::ScriptedInput keys;
    keys.hold(1.5f, Key::Up, 1.2f).hold(2.9f, Key::Space, 0.1f);
    PlayedLevel p = Play(keys, 30.0f);
    EXPECT_EQ(p.wins, 1);
    EXPECT_EQ(p.launches, std::vector<int>{1});
}

TEST(PlayerInput, TheControllerWinsTheFirstLevelUnlessItIsUnpluggedMidAim) {
    for (bool unplugged : {false, true}) {
        eng::ScriptedInput pad;
        pad.pad_connected(0.0f, true).pad_stick(1.5f, {0.0f, 1.0f});
        if (unplugged) pad.pad_connected(1.9f, false);
        pad.hold(2.0f, PadButton::South, 0.1f).pad_stick(2.2f, {0.0f, 0.0f});
        if (unplugged) pad.hold(2.5f, Key::Space, 0.1f);  // nothing is left to launch
        PlayedLevel p = Play(pad, 30.0f);
        EXPECT_GT(p.aim, 0.9f) << "the stick aimed";
        EXPECT_EQ(p.wins, unplugged ? 0 : 1) << unplugged;
        EXPECT_EQ(p.launches, std::vector<int>{unplugged ? 0 : 1}) << unplugged;
    }
}

TEST(PlayerInput, RRetriesTheLevelBeingPlayed) {
    eng::ScriptedInput keys;
    keys.hold(1.5f, Key::Up, 0.5f).hold(2.1f, Key::Space, 0.1f).hold(4.0f, Key::R, 0.1f);
    PlayedLevel p = Play(keys, 5.0f);
    EXPECT_EQ(p.loads, 2) << "loaded, then reloaded by R";
    EXPECT_EQ(p.launches, (std::vector<int>{1, 0})) << "the reloaded level has every charge";
    EXPECT_EQ(p.wins, 0);
}

TEST(PlayerInput, EscapeAndStartAskForThePause) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({FirstLevel()}, o);
    eng::ScriptedInput script;
    script.pad_connected(0.0f, true)
        .hold(0.5f, Key::Escape, 0.1f)
        .hold(1.0f, PadButton::Start, 0.1f);
    scene.set_input_feed(&script);
    int pauses = 0;
    scene.set_pause_handler([&pauses] { ++pauses; });
    for (int i = 0; i < 90; ++i) scene.frame();
    EXPECT_EQ(pauses, 2);
    scene.set_input_feed(nullptr);
}

}  // namespace
}  // namespace plow
