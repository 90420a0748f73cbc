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

// The path is relative, so the test must run from the directory that holds assets. If the file
// cannot be opened the text stays empty, and the parse error names the path.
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
        // A reload starts a new entry, so the launches of the attempt before it stay on record.
        p.launches.push_back(0);
    });
    const auto* aim = scene.assets().find<eng::Variable<eng::Vec2>>("AimDirection");
    const int frames = static_cast<int>(seconds / MainScene::kFrameTime);
    // Stopping at the first win keeps loads in later frames, such as the next level's, out of the
    // launch list.
    for (int i = 0; i < frames && p.wins == 0; ++i) {
        scene.frame();
        if (game::LevelController* c = scene.controller(); c && c->ShovelBot && !p.launches.empty())
            p.launches.back() = std::max(p.launches.back(), c->ShovelBot->currentThrowAttempt);
        // The maximum is kept because the aim may be back at zero by the end; it still tells
        // whether the robot was ever aimed.
        p.aim = std::max(p.aim, eng::length(aim->get()));
    }
    scene.set_input_feed(nullptr);
    return p;
}

TEST(PlayerInput, HoldingUpThenSpaceWinsTheFirstLevel) {
    eng::ScriptedInput keys;
    // Up is held from 1.5 s to 2.7 s and Space comes at 2.9 s, so the aim has to outlast the key
    // that made it.
    keys.hold(1.5f, Key::Up, 1.2f).hold(2.9f, Key::Space, 0.1f);
    PlayedLevel p = Play(keys, 30.0f);
    EXPECT_EQ(p.wins, 1);
    EXPECT_EQ(p.launches, std::vector<int>{1});
}

// A key pressed as the level comes up, before the robot can be aimed, aims once it can while
// it is held: the throw it launches is the one a later press would have made.
TEST(PlayerInput, AKeyHeldFromTheLevelsFirstMomentsAimsOnceTheRobotCanBeAimed) {
    for (float at : {0.05f, 0.7f}) {
        eng::ScriptedInput keys;
        keys.hold(at, Key::W, 3.0f).hold(at + 2.5f, Key::Space, 0.1f);
        PlayedLevel p = Play(keys, 30.0f);
        EXPECT_EQ(p.launches, std::vector<int>{1}) << at;
        EXPECT_EQ(p.wins, 1) << at;
    }
}

TEST(PlayerInput, TheControllerWinsTheFirstLevelUnlessItIsUnpluggedMidAim) {
    for (bool unplugged : {false, true}) {
        eng::ScriptedInput pad;
        // The stick aims from 1.5 s. In the second run the controller goes at 1.9 s, just before
        // South at 2.0 s, so an aim exists but its launch button never counts.
        pad.pad_connected(0.0f, true).pad_stick(1.5f, {0.0f, 1.0f});
        if (unplugged) pad.pad_connected(1.9f, false);
        pad.hold(2.0f, PadButton::South, 0.1f).pad_stick(2.2f, {0.0f, 0.0f});
        if (unplugged) pad.hold(2.5f, Key::Space, 0.1f);  // nothing is left to launch
        PlayedLevel p = Play(pad, 30.0f);
        EXPECT_GT(p.aim, 0.9f) << "the stick aimed";
        EXPECT_EQ(p.wins, unplugged ? 0 : 1) << unplugged;
        // Braces with one value make a list of one entry, not a vector of that length. One entry
        // also means that the level was loaded once, with no retry.
        EXPECT_EQ(p.launches, std::vector<int>{unplugged ? 0 : 1}) << unplugged;
    }
}

TEST(PlayerInput, RRetriesTheLevelBeingPlayedEvenFromThePauseMenu) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({FirstLevel()}, o);
    eng::ScriptedInput keys;
    keys.hold(1.5, Key::Up, 0.5f)
        .hold(2.1, Key::Space, 0.1f)
        .hold(3.5, Key::Escape, 0.1f)
        .hold(4.0, Key::R, 0.1f);
    scene.set_input_feed(&keys);
    int loads = 0;
    scene.OnLevelLoaded().add_listener(&loads, "load", [&loads] { ++loads; });
    int launchesBeforeR = 0;
    // The loop follows unscaled time because the pause menu sets the time scale to 0, and a scaled
    // clock would never reach 5 s.
    while (scene.world().time().unscaled_time < 5.0) {
        scene.frame();
        game::LevelController* c = scene.controller();
        // Sampling stops at 3.9 s, before R at 4.0 s, so the reloaded robot's zero cannot
        // overwrite the count.
        if (scene.world().time().unscaled_time < 3.9 && c && c->ShovelBot)
            launchesBeforeR = c->ShovelBot->currentThrowAttempt;
    }
    EXPECT_EQ(launchesBeforeR, 1);
    EXPECT_EQ(loads, 2) << "loaded, then reloaded by R";
    ASSERT_TRUE(scene.controller() && scene.controller()->ShovelBot);
    EXPECT_EQ(scene.controller()->ShovelBot->currentThrowAttempt, 0) << "every charge back";
    EXPECT_FALSE(scene.ui().isPauseOpen->get()) << "the pause menu closed";
    EXPECT_EQ(scene.world().time().time_scale, 1.0f) << "and time runs again";
    scene.set_input_feed(nullptr);
}

TEST(PlayerInput, EscapeAndStartOpenAndCloseThePauseMenuOrCallTheHandlerGiven) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({FirstLevel()}, o);
    eng::ScriptedInput script;
    script.pad_connected(0.0, true).hold(2.0, Key::Escape, 0.1f).hold(2.5, PadButton::Start, 0.1f);
    scene.set_input_feed(&script);
    // Each stop falls after the scripted hold has ended: Escape lasts from 2.0 s to 2.1 s and is
    // checked at 2.3 s.
    const auto run_to = [&scene](double t) {
        while (scene.world().time().unscaled_time < t) scene.frame();
    };
    run_to(2.3);
    EXPECT_TRUE(scene.ui().isPauseOpen->get()) << "Escape opened the pause menu";
    EXPECT_EQ(scene.world().time().time_scale, 0.0f);
    run_to(2.8);
    EXPECT_FALSE(scene.ui().isPauseOpen->get()) << "Start closed it";
    EXPECT_EQ(scene.world().time().time_scale, 1.0f);

    int calls = 0;
    scene.set_pause_handler([&calls] { ++calls; });
    // The script is extended while it is the live feed, so the new time must lie ahead of the
    // clock, which is at about 2.8 s. The 0.1 s hold must reach the handler once, and the menu
    // stays closed.
    script.hold(3.0, Key::Escape, 0.1f);
    run_to(3.3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene.ui().isPauseOpen->get());
    scene.set_input_feed(nullptr);
}

}  // namespace
}  // namespace plow
