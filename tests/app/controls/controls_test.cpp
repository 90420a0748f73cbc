// The game played with nothing but a keyboard, or nothing but a game controller: real SDL events
// (key events pushed on SDL's queue, SDL's virtual joystick) through an offscreen window into the
// main scene, as a player without a pointer has it. A throw is aimed with the precise keys from
// its stored drag, so every stored solution can be thrown from the keyboard.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/keyboard_gamepad_aim.h"
#include "game/flow/level_controller.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/shovel_bot.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/tutorial_manager.h"
#include "platform/sdl_gl/sdl_window.h"

namespace plow {
namespace {

std::vector<LevelData> ShippedLevels() {
    auto set = LoadLevelSetFile(std::filesystem::path(PLOW_SOURCE_DIR) / "assets/levels/set.json");
    EXPECT_TRUE(set.ok());
    std::vector<LevelData> levels;
    if (!set.ok()) return levels;
    for (LoadedLevel& l : LoadLevels(set.value()))
        if (l.data) levels.push_back(std::move(*l.data));
    return levels;
}

// The precise keys' steps (KeyboardGamepadAim's defaults): a press, and a press with Shift.
constexpr float kTurn = 2.5f, kFineTurn = 0.5f, kPower = 0.05f, kFinePower = 0.01f;

// A player at an offscreen window: every input is an SDL event.
struct Player {
    std::unique_ptr<eng::SdlWindow> window;
    std::unique_ptr<MainScene> scene;
    double loadedAt = -1.0;
    int loads = 0, wins = 0, fails = 0;

    Player(std::vector<LevelData> levels, int level) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto w = eng::SdlWindow::create({"controls", 540, 960, false, false, false});
        EXPECT_TRUE(w.ok()) << (w.ok() ? "" : w.error().message());
        if (!w.ok()) return;
        window = std::move(*w);
        MainSceneOptions o;
        o.headless = false;  // the end panels wait for their buttons
        o.forceLevel = level;
        scene = std::make_unique<MainScene>(std::move(levels), o);
        scene->set_input_feed(window.get());
        scene->OnLevelLoaded().add_listener(this, "loaded", [this] {
            ++loads;
            loadedAt = scene->world().time().unscaled_clock;
        });
        scene->OnLevelWin().add_listener(this, "win", [this] { ++wins; });
        scene->OnLevelFail().add_listener(this, "fail", [this] { ++fails; });
    }
    ~Player() {
        scene.reset();
        window.reset();
    }
    double now() const { return scene->world().time().unscaled_clock; }
    void Frame() { scene->frame(); }
    // Runs until `done` (checked each frame) or `seconds` of game time; false on the timeout.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = now() + seconds;
        while (now() < end) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    // A press: down for one frame, up the next.
    void Tap(SDL_Keycode k, int times = 1, SDL_Keycode with = SDLK_UNKNOWN) {
        for (int i = 0; i < times; ++i) {
            if (with != SDLK_UNKNOWN) Key(with, true);
            Key(k, true);
            Frame();
            Key(k, false);
            if (with != SDLK_UNKNOWN) Key(with, false);
            Frame();
        }
    }
    bool Shown(const game::EndPanel* p) const {
        return p && p->game_object().active_in_hierarchy() &&
               scene->ui().navigator->focused() == p->actionButton.get();
    }
    enum Control { kLeft, kRight, kUp, kDown };
    // Aims the stored throw with the precise controls from the aim where it is: `press(control,
    // times, fine)` presses one of them.
    void AimAt(const ThrowData& t, const std::function<void(Control, int, bool)>& press) {
        const eng::KeyboardGamepadAim* aim =
            scene->world().scene().find("Joystick")->get_component<eng::KeyboardGamepadAim>();
        const eng::Vec2 drag = t.to - t.from;
        const float target = std::atan2(drag.y, drag.x) * eng::kRad2Deg;
        const float power = std::min(1.0f, eng::length(drag) / 100.0f);
        float turn = std::remainder(target - aim->heading_degrees(), 360.0f);
        const Control way = turn >= 0 ? kLeft : kRight;
        turn = std::abs(turn);
        const int coarse = static_cast<int>(turn / kTurn);
        press(way, coarse, false);
        press(way, static_cast<int>(std::lround((turn - coarse * kTurn) / kFineTurn)), true);
        float more = power - aim->power();
        const Control up = more >= 0 ? kUp : kDown;
        more = std::abs(more);
        const int steps = static_cast<int>(more / kPower + 1e-4f);
        press(up, steps, false);
        press(up, static_cast<int>(std::lround((more - steps * kPower) / kFinePower)), true);
        EXPECT_NEAR(std::remainder(aim->heading_degrees() - target, 360.0f), 0.0f, 0.26f);
        EXPECT_NEAR(aim->power(), power, 0.006f);
    }
    void ThrowWithKeys(const ThrowData& t) {
        static constexpr SDL_Keycode kKeys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
        AimAt(t, [this](Control c, int times, bool fine) {
            Tap(kKeys[c], times, fine ? SDLK_LSHIFT : SDLK_UNKNOWN);
        });
        Tap(SDLK_SPACE);
    }
    // Plays the level's stored throws from the keyboard, each when the stored one starts.
    void PlayWithKeys(int level) {
        ASSERT_TRUE(RunUntil([&] { return loads > 0; }, 5.0));
        for (const ThrowData& t : scene->levels()[static_cast<std::size_t>(level)].solution) {
            RunUntil([&] { return wins + fails > 0; }, loadedAt + t.at - now());
            ThrowWithKeys(t);
        }
    }
};

TEST(Controls, TheKeyboardAloneWinsTheFirstLevelPressesNextAndSwitchesReducedMotion) {
    Player p(ShippedLevels(), 0);
    ASSERT_TRUE(p.scene);
    p.PlayWithKeys(0);
    const InterfaceParts& ui = p.scene->ui();
    ASSERT_TRUE(p.RunUntil([&] { return p.Shown(ui.winPanel); }, 40.0))
        << "the win panel shows with its Next button focused";
    EXPECT_EQ(p.wins, 1);
    EXPECT_TRUE(ui.focusRing->game_object().active_in_hierarchy()) << "the ring is drawn";
    p.Tap(SDLK_RETURN);
    ASSERT_TRUE(p.RunUntil([&] { return p.loads == 2; }, 5.0)) << "Next loads the next level";
    EXPECT_EQ(p.scene->CurrentLevel().get(), 1);

    // Escape opens the pause menu with Resume focused; Tab goes round to the motion switch.
    p.RunUntil([] { return false; }, 1.0);
    p.Tap(SDLK_ESCAPE);
    p.Frame();
    ASSERT_TRUE(ui.isPauseOpen->get());
    EXPECT_EQ(ui.navigator->focused(), ui.resumeButton);
    for (int i = 0; i < 6 && ui.navigator->focused() != ui.motionButton; ++i) p.Tap(SDLK_TAB);
    ASSERT_EQ(ui.navigator->focused(), ui.motionButton);
    p.Tap(SDLK_SPACE);
    EXPECT_FALSE(ui.MotionStatus->get()) << "reduced motion is on";
    p.Tap(SDLK_ESCAPE);
    EXPECT_FALSE(ui.isPauseOpen->get());
    EXPECT_EQ(p.scene->prefs().get_int("reducedMotionON"), 1) << "kept with the settings";
}

TEST(Controls, AControllerAloneWinsTheFirstLevelPressesNextAndSwitchesTheSoundOff) {
    Player p(ShippedLevels(), 0);
    ASSERT_TRUE(p.scene);
    // The offscreen window never has the keyboard focus, which SDL otherwise asks of controller
    // events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    p.Frame();  // the window starts SDL's controller support at its first frame
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    auto press = [&](SDL_GameControllerButton b, int times = 1) {
        for (int i = 0; i < times; ++i) {
            SDL_JoystickSetVirtualButton(pad, b, 1);
            SDL_JoystickUpdate();
            p.Frame();
            SDL_JoystickSetVirtualButton(pad, b, 0);
            SDL_JoystickUpdate();
            p.Frame();
        }
    };
    ASSERT_TRUE(p.RunUntil([&] { return p.loads > 0; }, 5.0));
    ASSERT_TRUE(p.scene->input().pad_connected());
    // The level's stored throws, aimed with the d-pad (the left shoulder for fine steps) and
    // launched with the south button.
    for (const ThrowData& t : p.scene->levels()[0].solution) {
        p.RunUntil([&] { return p.wins + p.fails > 0; }, p.loadedAt + t.at - p.now());
        static constexpr SDL_GameControllerButton kPad[] = {
            SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
            SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN};
        p.AimAt(t, [&](Player::Control c, int times, bool fine) {
            if (times == 0) return;
            if (fine) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
            press(kPad[c], times);
            if (fine) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0);
        });
        press(SDL_CONTROLLER_BUTTON_A);
    }
    const InterfaceParts& ui = p.scene->ui();
    ASSERT_TRUE(p.RunUntil([&] { return p.Shown(ui.winPanel); }, 40.0));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(p.RunUntil([&] { return p.loads == 2; }, 5.0));

    // Start opens the pause menu; up and left reach the sound switch; south turns it off; east
    // goes back out.
    p.RunUntil([] { return false; }, 1.0);
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(ui.isPauseOpen->get());
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2);
    ASSERT_EQ(ui.navigator->focused(), ui.soundButton);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(ui.AudioStatus->get());
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(ui.isPauseOpen->get());
    EXPECT_EQ(p.scene->prefs().get_int("audioON"), 0);

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    p.Frame();
}

// A controller pulled out while it aims: the arrow and the first level's "Release!" hint go at
// once, nothing is launched, and the hint asks for an aim again.
TEST(Controls, AControllerUnpluggedMidAimTakesTheArrowAndTheHintAwayAtOnce) {
    Player p(ShippedLevels(), 0);
    ASSERT_TRUE(p.scene);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    p.Frame();
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(p.RunUntil([&] { return p.loads > 0; }, 5.0));
    const ThrowData t = p.scene->levels()[0].solution.at(0);
    p.RunUntil([] { return false; }, p.loadedAt + t.at - p.now());
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickUpdate();
    const eng::Text* hint = p.scene->ui().tutorial->tutorialTextUI.get();
    ASSERT_TRUE(p.RunUntil([&] { return hint->text == "Release!"; }, 8.0)) << hint->text;
    game::ShovelBot* bot = p.scene->controller()->ShovelBot.get();
    eng::GameObject* arrow = bot->aimShotVisual->aimShot.get();
    ASSERT_TRUE(arrow->active_in_hierarchy());

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    for (int i = 0; i < 3; ++i) p.Frame();  // the unplug, the aim's cancel, the robot reading it
    EXPECT_FALSE(arrow->active_in_hierarchy());
    EXPECT_EQ(hint->text, "Aim!");
    EXPECT_EQ(bot->currentThrowAttempt, 0) << "nothing launched";
}

// Three levels whose stored throws lie off the eight quick directions, won from the keyboard.
TEST(Controls, StoredThrowsOffTheEightDirectionsAreWonFromTheKeyboard) {
    const std::vector<LevelData> levels = ShippedLevels();
    std::vector<int> offAxis;
    for (int i = 0; i < static_cast<int>(levels.size()) && offAxis.size() < 3; ++i)
        for (const ThrowData& t : levels[static_cast<std::size_t>(i)].solution) {
            const eng::Vec2 d = t.to - t.from;
            const float a = std::atan2(d.y, d.x) * eng::kRad2Deg;
            if (std::abs(std::remainder(a, 45.0f)) > 1.0f) {
                offAxis.push_back(i);
                break;
            }
        }
    ASSERT_EQ(offAxis.size(), 3u);
    for (int level : offAxis) {
        Player p(levels, level);
        ASSERT_TRUE(p.scene);
        p.PlayWithKeys(level);
        EXPECT_TRUE(p.RunUntil([&] { return p.wins + p.fails > 0; }, 40.0)) << "level " << level;
        EXPECT_EQ(p.wins, 1) << "level " << level;
    }
}

}  // namespace
}  // namespace plow
