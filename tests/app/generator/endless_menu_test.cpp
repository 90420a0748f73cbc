// The start menu with a player: Endless chosen from the pause panel's Menu, the first generated
// park proven in the background and played from its stored solution through scripted touches,
// its win kept with the progress and Next leading to the second park; a share code typed on the
// keypad plays that park, and a mistyped one is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>

#include "app/autoplay/autoplay.h"
#include "app/cli/headless_runner.h"
#include "app/endless/park_service.h"
#include "app/level_generator/level_generator.h"
#include "app/main_scene/main_scene.h"
#include "app/park_proof/park_proof.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "game/ui/battery_ui.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/fade_manager.h"

namespace plow {
namespace {

LevelData Campaign() {
    auto r = ParseLevel(R"({"name": "Campaign", "charges": 3,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10},
      "robot": {"position": [0, -11]},
      "slots": [{"position": [0, 6]}],
      "cars": {"start": [0, -17]}})",
                        "campaign.json");
    EXPECT_TRUE(r.ok());
    return r.value();
}

struct Player {
    // The scene's and the background proofs' information lines are dropped, their errors shown.
    eng::log::ErrorStream quiet{std::cerr};
    eng::log::ProcessScope quietScope{quiet};
    std::filesystem::path dir;
    MainScene scene;
    ParkService parks;
    eng::ScriptedInput script;
    int loads = 0, wins = 0;
    std::string label;  // the level label as the park started
    // The first level's opening (the close-up, the pause button coming in) is over.
    bool Opened() {
        return RunUntil([&] { return loads == 1; }, 5.0f) &&
               RunUntil([&] { return scene.ui().pauseButton->game_object().active_in_hierarchy(); },
                        10.0f) &&
               (RunUntil([] { return false; }, 3.0f), true);
    }

    explicit Player(const std::filesystem::path& d)
        : dir(d), scene({Campaign()}, Options(d)), parks(scene, [] { return 20000; }) {
        scene.set_input_feed(&script);
        scene.OnLevelLoaded().add_listener(this, "loaded", [this] { ++loads; });
        scene.OnLevelWin().add_listener(this, "win", [this] { ++wins; });
    }
    ~Player() { scene.set_input_feed(nullptr); }
    static MainSceneOptions Options(const std::filesystem::path& d) {
        MainSceneOptions o;
        o.dataDir = d;
        o.headless = false;
        return o;
    }
    float Now() { return static_cast<float>(scene.world().time().unscaled_time); }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        return scene.world().run_until(done, MainScene::kFrameTime,
                                       static_cast<int>(seconds / MainScene::kFrameTime));
    }
    void Tap(const eng::Button* b) {
        const eng::UiRect* r = b->game_object().get_component<eng::UiRect>();
        script.tap(Now() + 0.05f, scene.ui().canvas->to_screen(r->box().center()));
        RunUntil([] { return false; }, 0.2f);
    }
    // Pause, Menu, Enter code: true once the keypad shows.
    bool OpenKeypad() {
        const InterfaceParts& ui = scene.ui();
        Tap(ui.pauseButton);
        Tap(ui.pauseMenuButton);
        Tap(ui.menuCode);
        return ui.codePanel->active_self();
    }
    // Frames go on (a few milliseconds apart) while the proof runs on its threads, until `done`
    // or two minutes of wall time.
    bool WaitFor(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            scene.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Waits (frames running, the proof on its threads) for a generated park to load, then plays
    // `solution` from its load as the game's autoplay does, until the win.
    bool PlayParkWith(const std::vector<ThrowData>& solution) {
        const int before = loads;
        if (!WaitFor([&] { return loads > before && scene.PlayingPark(); })) return false;
        RunUntil([] { return false; }, 0.5f);
        label = scene.ui().levelText->text;
        AddSolution(script, solution, scene.world().time().unscaled_clock);
        const int won = wins;
        return RunUntil([&] { return wins > won; }, 90.0f);
    }
};

// The share code's line shows on its plate under the charge row, clear of it and of the top
// bar, inside the screen.
void ExpectCodeLineClear(const InterfaceParts& ui) {
    const eng::GameObject& plate =
        ui.shareCodeText->game_object().transform().parent()->game_object();
    ASSERT_TRUE(plate.active_in_hierarchy());
    const eng::UiBox code = plate.get_component<eng::UiRect>()->box();
    const eng::UiBox row = ui.battery->game_object().get_component<eng::UiRect>()->box();
    const eng::UiBox label = ui.levelText->game_object().get_component<eng::UiRect>()->box();
    EXPECT_LT(code.max.y, row.min.y);
    EXPECT_LT(code.max.y, label.min.y);
    EXPECT_GT(code.min.x, 0.0f);
    EXPECT_LT(code.max.x, ui.canvas->size().x);
    EXPECT_GT(code.max.x - code.min.x, ui.shareCodeText->preferred_width());
}

// The park the game will prove for `id`, proven here first (its information lines dropped) so a
// test knows the throws that win it.
std::optional<gen::ProvenPark> ProveQuietly(gen::ParkId id) {
    eng::log::ErrorStream quiet(std::cerr);
    gen::ProofOptions options;
    options.log = &quiet;
    return gen::ProvePark(id, options);
}

std::filesystem::path FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(EndlessMenu, EndlessFromTheMenuPlaysProvenParksOneAfterAnother) {
    const auto dir = FreshDir("plow_endless_menu");
    constexpr std::uint32_t kRun = 4242u;
    const gen::ParkId first{gen::EndlessSeed(kRun, 0), gen::EndlessDifficulty(0)};
    const std::optional<gen::ProvenPark> park = ProveQuietly(first);
    ASSERT_TRUE(park);
    {
        Player p(dir);
        // The window's --trace, as the game attaches it.
        std::ostringstream summary, trace;
        HeadlessRunner tracer(p.scene, {0}, summary, &trace);
        p.scene.prefs().set_int(ParkService::kEndlessSeedKey, static_cast<int>(kRun));
        const InterfaceParts& ui = p.scene.ui();
        ASSERT_TRUE(p.Opened());
        p.Tap(ui.pauseButton);
        p.Tap(ui.pauseMenuButton);
        ASSERT_TRUE(ui.startMenu->active_self());
        p.Tap(ui.menuEndless);
        EXPECT_FALSE(ui.startMenu->active_self());
        ASSERT_TRUE(p.PlayParkWith(park->level.solution));
        EXPECT_EQ(p.label, "Endless 1");
        EXPECT_NE(ui.shareCodeText->text.find(gen::EncodeShareCode(first)), std::string::npos);
        ExpectCodeLineClear(ui);
        EXPECT_EQ(p.scene.prefs().get_int(ParkService::kEndlessIndexKey), 1);
        EXPECT_EQ(p.scene.prefs().get_int(ParkService::kEndlessBestKey), first.difficulty);
        EXPECT_EQ(p.scene.prefs().get_int("LevelIndex"), 0) << "the campaign stays where it was";
        // Traced and summed up under its own code, not as the campaign's level.
        const std::string named = "\"park\":\"" + gen::EncodeShareCode(first) + "\"";
        EXPECT_NE(trace.str().find("\"event\":\"level_loaded\"," + named), std::string::npos)
            << trace.str();
        EXPECT_NE(trace.str().find("\"event\":\"win\"," + named), std::string::npos);
        EXPECT_EQ(trace.str().find("\"event\":\"win\",\"level\""), std::string::npos);
        EXPECT_NE(summary.str().find("park " + gen::EncodeShareCode(first) + ": win in"),
                  std::string::npos)
            << summary.str();

        ASSERT_TRUE(p.RunUntil([&] { return ui.winPanel->Shown(); }, 5.0f));
        const int loads = p.loads;
        p.Tap(ui.nextButton);
        ASSERT_TRUE(p.WaitFor([&] { return p.loads > loads; }));
        p.RunUntil([] { return false; }, 0.5f);
        EXPECT_EQ(ui.levelText->text, "Endless 2");
        // Back in the menu from an endless park, the focus is on Endless.
        p.Tap(ui.pauseButton);
        p.Tap(ui.pauseMenuButton);
        EXPECT_EQ(ui.navigator->focused(), ui.menuEndless);
    }
    // The progress is on disk: a new game reads it.
    eng::Prefs again(dir);
    again.load();
    EXPECT_EQ(again.get_int(ParkService::kEndlessIndexKey), 1);
    std::filesystem::remove_all(dir);
}

TEST(EndlessMenu, AShareCodeTypedOnTheKeypadPlaysThatPark) {
    const auto dir = FreshDir("plow_code_menu");
    const gen::ParkId id{77u, 2};
    const std::string code = gen::EncodeShareCode(id);
    Player p(dir);
    const InterfaceParts& ui = p.scene.ui();
    ASSERT_TRUE(p.Opened());
    auto type = [&](const std::string& text) {
        for (char c : text) p.Tap(ui.codeKeys[gen::kShareCodeAlphabet.find(c)]);
    };
    ASSERT_TRUE(p.OpenKeypad());
    // One slip (the last character changed) is refused; deleted and retyped, the code plays.
    const char wrong = code.back() == '2' ? '3' : '2';
    type(code.substr(0, code.size() - 1) + wrong);
    p.Tap(ui.codePlay);
    EXPECT_EQ(ui.codeText->text, "Not a park code");
    EXPECT_TRUE(ui.codePanel->active_self());
    p.Tap(ui.codeDelete);
    type(code);
    EXPECT_EQ(ui.codeText->text, code);
    p.Tap(ui.codePlay);
    EXPECT_FALSE(ui.codePanel->active_self());
    const int loads = p.loads;
    ASSERT_TRUE(p.WaitFor([&] { return p.loads > loads && p.scene.PlayingPark(); }));
    EXPECT_EQ(ui.levelText->text, "Difficulty 2");
    EXPECT_NE(ui.shareCodeText->text.find(code), std::string::npos);
    ExpectCodeLineClear(ui);
    std::filesystem::remove_all(dir);
}

// On a keyboard the code is typed: letters in either case and digits enter it (W A S D among
// them type, not move the focus), Backspace deletes, and once it is whole Enter plays it.
TEST(EndlessMenu, AShareCodeTypedOnAKeyboardPlaysThatPark) {
    const auto dir = FreshDir("plow_code_keys");
    const gen::ParkId id{4242u, 3};
    const std::string code = gen::EncodeShareCode(id);
    Player p(dir);
    const InterfaceParts& ui = p.scene.ui();
    ASSERT_TRUE(p.Opened());
    ASSERT_TRUE(p.OpenKeypad());
    const eng::Button* focusedAtStart = ui.navigator->focused();
    auto type = [&](const std::string& text) {
        double at = p.Now() + 0.05;
        for (char c : text) {
            p.script.type(at, c);
            // The letter's own key as the window reports it, where the game has one.
            for (auto [letter, key] : {std::pair{'W', eng::Key::W},
                                       {'A', eng::Key::A},
                                       {'S', eng::Key::S},
                                       {'D', eng::Key::D}})
                if (std::toupper(static_cast<unsigned char>(c)) == letter)
                    p.script.hold(at, key, 0.02f);
            at += 0.05;
        }
        p.RunUntil([] { return false; }, static_cast<float>(at - p.Now()) + 0.1f);
    };
    type("wasd");
    EXPECT_EQ(ui.codeText->text.substr(0, 4), "WASD");
    EXPECT_EQ(ui.navigator->focused(), focusedAtStart) << "letters type, they do not move";
    for (int i = 0; i < 4; ++i) p.script.hold(p.Now() + 0.05 + 0.1 * i, eng::Key::Backspace, 0.05f);
    p.RunUntil([] { return false; }, 0.6f);
    EXPECT_EQ(ui.codeText->text.find_first_not_of('.'), std::string::npos) << ui.codeText->text;
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    type(lower);
    EXPECT_EQ(ui.codeText->text, code);
    EXPECT_EQ(ui.navigator->focused(), ui.codePlay);
    p.script.hold(p.Now() + 0.05, eng::Key::Enter, 0.05f);
    const int loads = p.loads;
    ASSERT_TRUE(p.WaitFor([&] { return p.loads > loads && p.scene.PlayingPark(); }));
    EXPECT_NE(ui.shareCodeText->text.find(code), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The command keys over the start menu: Escape does not open the pause panel unseen under it,
// R does not reload the level behind it, and on the keypad Escape (or the controller's east
// button) goes back to the menu, its focus on "Enter code" again.
TEST(EndlessMenu, OverTheMenuEscapeAndRLeaveTheGameBehindItAlone) {
    const auto dir = FreshDir("plow_menu_keys");
    Player p(dir);
    const InterfaceParts& ui = p.scene.ui();
    ASSERT_TRUE(p.Opened());
    auto press = [&](auto what) {
        p.script.hold(p.Now() + 0.05f, what, 0.05f);
        p.RunUntil([] { return false; }, 0.3f);
    };
    p.Tap(ui.pauseButton);
    p.Tap(ui.pauseMenuButton);
    ASSERT_TRUE(ui.startMenu->active_self());
    const int loads = p.loads;
    press(eng::Key::Escape);
    EXPECT_FALSE(ui.isPauseOpen->get()) << "no pause panel under the menu";
    EXPECT_TRUE(ui.startMenu->active_self());
    press(eng::Key::R);
    EXPECT_EQ(p.loads, loads) << "no reload behind the menu";
    EXPECT_EQ(p.scene.world().time().time_scale, 0.0f) << "the game behind stays stopped";
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "east button" : "Escape");
        p.Tap(ui.menuCode);
        ASSERT_TRUE(ui.codePanel->active_self());
        if (pad) {
            p.script.pad_connected(p.Now(), true);
            press(eng::PadButton::East);
        } else {
            press(eng::Key::Escape);
        }
        EXPECT_FALSE(ui.codePanel->active_self());
        EXPECT_TRUE(ui.startMenu->active_self());
        EXPECT_FALSE(ui.isPauseOpen->get());
        EXPECT_EQ(ui.navigator->focused(), ui.menuCode) << "the focus back where it was";
    }
    std::filesystem::remove_all(dir);
}

TEST(EndlessMenu, TheDailyParkIsNamedSoAndItsNextLeadsBackToTheMenuInView) {
    const auto dir = FreshDir("plow_daily_menu");
    const gen::ParkId daily{gen::DailySeed(20000), gen::kDailyDifficulty};
    const std::optional<gen::ProvenPark> park = ProveQuietly(daily);
    ASSERT_TRUE(park);
    Player p(dir);
    const InterfaceParts& ui = p.scene.ui();
    ASSERT_TRUE(p.Opened());
    p.Tap(ui.pauseButton);
    p.Tap(ui.pauseMenuButton);
    EXPECT_EQ(ui.navigator->focused(), ui.menuCampaign) << "from the campaign";
    p.Tap(ui.menuDaily);
    ASSERT_TRUE(p.PlayParkWith(park->level.solution));
    EXPECT_EQ(p.label, "Daily park");
    EXPECT_NE(ui.shareCodeText->text.find("daily park"), std::string::npos);
    ExpectCodeLineClear(ui);
    EXPECT_EQ(p.scene.prefs().get_int(ParkService::kDailyWonKey), 1);
    // Next: the screen is covered, the start menu comes up (the game's time stops under it) and
    // the cover clears all the same.
    ASSERT_TRUE(p.RunUntil([&] { return ui.winPanel->Shown(); }, 5.0f));
    p.Tap(ui.nextButton);
    ASSERT_TRUE(p.RunUntil([&] { return ui.startMenu->active_self(); }, 3.0f));
    EXPECT_TRUE(p.RunUntil([&] { return ui.fade->Opacity() == 0.0f; }, 3.0f));
    p.RunUntil([] { return false; }, 0.2f);
    EXPECT_EQ(ui.navigator->focused(), ui.menuDaily) << "back from the daily park";
    EXPECT_FALSE(ui.winPanel->game_object().active_in_hierarchy())
        << "the win panel's Next is gone from under the menu";
    std::filesystem::remove_all(dir);
}

// The start menu's card, the keypad's, the pause panel's and the win panel's fit the screen in
// every shape, clear of the top bar, their buttons inside them and no two keys over each other.
TEST(EndlessMenu, TheCardsFitEveryScreenShapeBelowTheTopBar) {
    const auto dir = FreshDir("plow_menu_shapes");
    Player p(dir);
    const InterfaceParts& ui = p.scene.ui();
    ASSERT_TRUE(p.RunUntil([&] { return p.loads == 1; }, 5.0f));
    p.scene.ShowStartMenu();
    const auto box = [](const eng::Button* b) {
        return b->game_object().get_component<eng::UiRect>()->box();
    };
    const auto inside = [](const eng::UiBox& in, const eng::UiBox& out) {
        return in.min.x >= out.min.x && in.min.y >= out.min.y && in.max.x <= out.max.x &&
               in.max.y <= out.max.y;
    };
    const auto cardOf = [](const eng::Button* b) {
        return b->transform().parent()->game_object().get_component<eng::UiRect>()->box();
    };
    for (eng::Vec2 screen : {eng::Vec2(540, 960), eng::Vec2(1280, 720), eng::Vec2(1024, 768),
                             eng::Vec2(390, 844), eng::Vec2(844, 390)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        p.scene.input().set_screen_size(screen);
        ui.codePanel->set_active(false);
        p.RunUntil([] { return false; }, 0.05f);
        const float barFoot = ui.topBar->box().min.y;
        const eng::UiBox belowBar{{0, 0}, {ui.canvas->size().x, barFoot}};
        const eng::UiBox menu = cardOf(ui.menuCampaign);
        EXPECT_TRUE(inside(menu, belowBar)) << "the menu's card fits below the bar";
        for (const eng::Button* b :
             {ui.menuCampaign, ui.menuEndless, ui.menuDaily, ui.menuCode, ui.menuSettings})
            EXPECT_TRUE(inside(box(b), menu));
        ui.codePanel->set_active(true);
        p.RunUntil([] { return false; }, 0.05f);
        const eng::UiBox keypad = cardOf(ui.codePlay);
        EXPECT_TRUE(inside(keypad, belowBar)) << "the keypad's card fits below the bar";
        std::vector<const eng::Button*> keys(ui.codeKeys.begin(), ui.codeKeys.end());
        keys.push_back(ui.codeDelete);
        keys.push_back(ui.codePlay);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const eng::UiBox a = box(keys[i]);
            EXPECT_TRUE(inside(a, keypad)) << "key " << i;
            for (std::size_t j = 0; j < i; ++j) {
                const eng::UiBox b = box(keys[j]);
                EXPECT_FALSE(a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y &&
                             b.min.y < a.max.y)
                    << "keys " << j << " and " << i << " overlap";
            }
        }
        ui.codePanel->set_active(false);
        ui.startMenu->set_active(false);
        ui.pausePanel->set_active(true);
        ui.winPanel->Show();
        p.RunUntil([] { return false; }, 0.05f);
        for (const eng::Button* b : {ui.resumeButton, ui.nextButton}) {
            const eng::UiBox card = cardOf(b);
            EXPECT_TRUE(inside(card, belowBar)) << b->game_object().name() << "'s card fits";
        }
        for (const eng::Button* b : {ui.resumeButton, ui.pauseReloadButton, ui.pauseMenuButton})
            EXPECT_TRUE(inside(box(b), cardOf(ui.resumeButton))) << b->game_object().name();
        for (const eng::Button* b : {ui.soundButton, ui.vibrationButton, ui.motionButton})
            EXPECT_TRUE(inside(box(b), cardOf(ui.resumeButton))) << b->game_object().name();
        ui.pausePanel->set_active(false);
        ui.winPanel->Hide();
        ui.startMenu->set_active(true);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace plow
