// A whole first session as a new player has it, through the interface's buttons, and the
// interface's wiring around a level: panels once per showing, pause, reload, fades.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/sdk/progression_analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/flow/game_manager.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/end_panel_behaviour.h"
#include "packages/ui/fade_manager.h"
#include "packages/ui/tutorial_manager.h"

namespace plow {
namespace {

// Plays one short career through the interface: a win, a doubled tap on Next, a loss, a retry and
// a visit to the pause menu, then a second start on the same data folder. Throws and taps are
// queued on a script slightly ahead of the scene's clock, and stepping the world carries them out.
// Listeners on the scene's events bump the counters that the waits poll and write the trace
// printed on failure. The first session is destroyed before the second opens, so what the second
// one knows comes from the folder. The two levels differ in their charges alone.
std::string LevelJson(int charges) {
    return R"({"name": "Session", "charges": )" + std::to_string(charges) + R"(,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10, "blockSize": 2, "depth": 1},
      "robot": {"position": [0, -11]},
      "slots": [{"position": [0, 6]}],
      "cars": {"start": [0, -17], "step": [0, -5]}})";
}

LevelData Parse(const std::string& text) {
    auto r = ParseLevel(text, "session.json");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.value();
}

// A main scene driven by a script whose events are placed relative to the scene's clock, with
// a trace of what the player would notice.
struct Session {
    MainScene scene;
    eng::ScriptedInput script;
    std::vector<std::string> trace;
    int loads = 0, wins = 0, fails = 0;

    // The listeners are attached before any frame runs, so the first load is counted too. They
    // capture `this`, so a Session must stay at one address for as long as its scene lives.
    Session(const std::filesystem::path& dir, std::vector<LevelData> levels)
        : scene(std::move(levels), Options(dir)) {
        scene.set_input_feed(&script);
        scene.OnLevelLoaded().add_listener(this, "loaded", [this] {
            ++loads;
            Note("level loaded: " + scene.ui().levelText->text + " (index " +
                 std::to_string(scene.CurrentLevel().get()) + ")");
        });
        scene.OnLevelWin().add_listener(this, "win", [this] {
            ++wins;
            Note("won; stored LevelIndex " + std::to_string(scene.prefs().get_int("LevelIndex")));
        });
        scene.OnLevelFail().add_listener(this, "fail", [this] {
            ++fails;
            Note("lost");
        });
        scene.ui().buttonClicked->add_listener(this, "click", [this] { Note("button click"); });
    }
    // Members are destroyed in reverse order, the script before the scene, so the scene has to
    // drop its pointer to the script first.
    ~Session() { scene.set_input_feed(nullptr); }
    // Static because the constructor calls it while `scene` itself is still being built.
    static MainSceneOptions Options(const std::filesystem::path& dir) {
        MainSceneOptions o;
        o.dataDir = dir;
        o.headless = false;
        return o;
    }
    // Unscaled time goes on while the pause menu holds the time scale at 0, so taps scheduled from
    // it still come due there.
    float Now() { return static_cast<float>(scene.world().time().unscaled_time); }
    void Note(const std::string& s) {
        trace.push_back("frame " + std::to_string(scene.world().time().frame_count) + ": " + s);
    }
    // Returns whether `done` came true in time. The limit is a number of frames, the seconds
    // divided by the frame time and rounded down.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        return scene.world().run_until(done, MainScene::kFrameTime,
                                       static_cast<int>(seconds / MainScene::kFrameTime));
    }
    // The condition never holds, so the full number of frames is run.
    void Run(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
    // The rect's box is in canvas units, while the script wants screen positions, hence the
    // conversion.
    eng::Vec2 At(const eng::Button* b) const {
        const eng::UiRect* r = b->game_object().get_component<eng::UiRect>();
        return scene.ui().canvas->to_screen(r->box().center());
    }
    // The tap is due 0.05 s from now and 0.2 s are run, so it has landed by the time this returns.
    // `what` goes into the trace only.
    void Tap(const eng::Button* b, const char* what) {
        Note(std::string("tap ") + what);
        script.tap(Now() + 0.05f, At(b));
        Run(0.2f);
    }
    // Only queues the throw; no frame runs here, so the caller has to step the world afterwards.
    void Throw(float angle, float power) {
        AddSolution(script, {MakeThrow(0.1f, angle, power)}, Now());
    }
    std::string Dump() const {
        std::string d;
        for (const auto& l : trace) d += l + "\n";
        return d;
    }
};

// The process id keeps test runs that go on at the same time out of each other's folders, and
// removing leftovers makes the start a fresh install.
std::filesystem::path FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(FirstSession, FromAFreshInstallToARestart) {
    const auto dir = FreshDir("plow_first_session");
    std::vector<LevelData> levels{Parse(LevelJson(3)), Parse(LevelJson(1))};
    {
        Session s(dir, levels);
        const InterfaceParts& ui = s.scene.ui();
        // The opening: the close-up with the goal in words, then "Aim!".
        ASSERT_TRUE(s.RunUntil([&] { return ui.tutorial->Running(); }, 5.0f)) << s.Dump();
        s.Note("prompt \"" + ui.tutorial->tutorialTextUI->text + "\"");
        EXPECT_EQ(ui.tutorial->tutorialTextUI->text, game::GameManager::kGoalPrompt);
        ASSERT_TRUE(s.RunUntil([&] { return ui.tutorial->tutorialTextUI->text == "Aim!"; }, 5.0f))
            << s.Dump();
        // The winning throw, straight up the middle.
        s.Throw(90.0f, 1.0f);
        ASSERT_TRUE(s.RunUntil([&] { return s.wins == 1; }, 30.0f)) << s.Dump();
        EXPECT_EQ(s.scene.prefs().get_int("LevelIndex"), 1) << "the win is saved at once";
        ASSERT_TRUE(s.RunUntil([&] { return ui.winPanel->Shown(); }, 3.0f)) << s.Dump();
        s.Note("win panel shown");
        EXPECT_EQ(s.loads, 1) << "the next level waits for Next";
        // Next, tapped twice: one load.
        s.Tap(ui.nextButton, "Next");
        s.Tap(ui.nextButton, "Next again");
        ASSERT_TRUE(s.RunUntil([&] { return s.loads == 2; }, 3.0f)) << s.Dump();
        s.Run(2.0f);  // past the robot's start-up freeze
        EXPECT_EQ(s.loads, 2) << s.Dump();
        EXPECT_FALSE(ui.winPanel->Shown());
        EXPECT_EQ(ui.levelText->text, "Level 2");
        EXPECT_LT(ui.fade->Opacity(), 0.01f) << "the fade cleared";
        // A loss: the only charge thrown backwards into the wall.
        s.Throw(270.0f, 0.5f);
        ASSERT_TRUE(s.RunUntil([&] { return s.fails == 1; }, 20.0f)) << s.Dump();
        ASSERT_TRUE(s.RunUntil([&] { return ui.losePanel->Shown(); }, 3.0f)) << s.Dump();
        s.Note("lose panel shown");
        s.Tap(ui.retryButton, "Retry");
        ASSERT_TRUE(s.RunUntil([&] { return s.loads == 3; }, 3.0f)) << s.Dump();
        EXPECT_EQ(s.scene.CurrentLevel().get(), 1) << "the same level again";
        // Sound off in the pause menu.
        s.Run(1.0f);
        s.Tap(ui.pauseButton, "pause");
        EXPECT_TRUE(ui.pausePanel->active_self());
        EXPECT_EQ(s.scene.world().time().time_scale, 0.0f);
        s.Tap(ui.soundButton, "sound");
        EXPECT_FALSE(ui.AudioStatus->get());
        s.Tap(ui.resumeButton, "resume");
        EXPECT_FALSE(ui.pausePanel->active_self());
        EXPECT_EQ(s.scene.world().time().time_scale, 1.0f);
        s.Note("closed the pause menu; sound " + std::string(ui.AudioStatus->get() ? "on" : "off"));
        std::printf("%s", s.Dump().c_str());
    }
    // A restart keeps the level and the settings.
    Session again(dir, levels);
    ASSERT_TRUE(again.RunUntil([&] { return again.loads == 1; }, 2.0f));
    again.Run(0.2f);
    EXPECT_EQ(again.scene.CurrentLevel().get(), 1);
    EXPECT_EQ(again.scene.ui().levelText->text, "Level 2");
    EXPECT_FALSE(again.scene.ui().AudioStatus->get());
    EXPECT_TRUE(again.scene.ui().VibrationStatus->get());
    EXPECT_EQ(again.scene.prefs().get_int("audioON"), 0);
    EXPECT_EQ(again.scene.prefs().get_int("vibrationON"), 1);
    std::printf("%s", again.Dump().c_str());
    std::filesystem::remove_all(dir);
}

std::string AnalyticsLog(const std::filesystem::path& dir) {
    std::ifstream in(dir / eng::ProgressionAnalytics::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A reload tapped while an end panel waits to show: the new level starts without the panel (it
// would catch every touch, and after a win its Next would have nothing to load), and a won level
// is not reported as failed.
TEST(Reload, DuringTheEndPanelsWaitLeavesNoPanelOverTheNewLevel) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "after a win" : "after a loss");
        const auto dir = FreshDir(win ? "plow_reload_after_win" : "plow_reload_after_loss");
        Session s(dir, {Parse(LevelJson(1)), Parse(LevelJson(1))});
        const InterfaceParts& ui = s.scene.ui();
        ASSERT_TRUE(s.RunUntil([&] { return ui.tutorial->tutorialTextUI->text == "Aim!"; }, 6.0f));
        s.Throw(win ? 90.0f : 270.0f, win ? 1.0f : 0.5f);
        ASSERT_TRUE(s.RunUntil([&] { return win ? s.wins == 1 : s.fails == 1; }, 30.0f))
            << s.Dump();
        ASSERT_TRUE(ui.endPanels->HasPending());
        s.Tap(ui.reloadButton, "reload");
        ASSERT_TRUE(s.RunUntil([&] { return s.loads == 2; }, 3.0f)) << s.Dump();
        s.Run(3.0f);  // well past both panels' delays
        EXPECT_FALSE(ui.winPanel->Shown()) << s.Dump();
        EXPECT_FALSE(ui.losePanel->Shown()) << s.Dump();
        EXPECT_FALSE(ui.endPanels->HasPending());
        // The new level plays: a throw launches.
        const int launches = s.scene.world().time().frame_count;
        s.Throw(90.0f, 1.0f);
        ASSERT_TRUE(s.RunUntil([&] { return s.wins + s.fails == 2; }, 30.0f)) << s.Dump();
        EXPECT_GT(s.scene.world().time().frame_count, launches);
        const std::string log = AnalyticsLog(dir);
        const std::size_t fails = [&] {
            std::size_t n = 0;
            for (std::size_t at = log.find("fail"); at != std::string::npos;
                 at = log.find("fail", at + 1))
                ++n;
            return n;
        }();
        // A won first level is never reported as failed; a lost one is reported once.
        EXPECT_EQ(fails, win ? 0u : 1u) << log;
        std::filesystem::remove_all(dir);
    }
}

// A reload while the first level's camera follows its car: the new attempt starts on the
// overview, and stays there.
TEST(Reload, DuringTheFirstLevelsCarFollowReturnsToTheOverview) {
    const auto dir = FreshDir("plow_reload_during_follow");
    Session s(dir, {Parse(LevelJson(3)), Parse(LevelJson(1))});
    const InterfaceParts& ui = s.scene.ui();
    game::GameManager& gm = s.scene.gameManager();
    ASSERT_TRUE(s.RunUntil([&] { return ui.tutorial->tutorialTextUI->text == "Aim!"; }, 6.0f));
    s.Throw(90.0f, 1.0f);
    ASSERT_TRUE(s.RunUntil([&] { return gm.carTransform.get() != nullptr; }, 20.0f)) << s.Dump();
    EXPECT_EQ(gm.shovelBotVcam->priority(), game::GameManager::kShown);
    s.Tap(ui.reloadButton, "reload during the follow");
    ASSERT_TRUE(s.RunUntil([&] { return s.loads == 2; }, 3.0f)) << s.Dump();
    s.Run(4.0f);
    EXPECT_EQ(s.wins, 0) << s.Dump();
    EXPECT_EQ(gm.shovelBotVcam->priority(), game::GameManager::kHidden);
    EXPECT_EQ(gm.vcam->priority(), game::GameManager::kShown);
    EXPECT_FALSE(gm.carTransform);
    EXPECT_EQ(ui.levelText->text, "Level 1");
    std::filesystem::remove_all(dir);
}

// A run told which level to play (--level N) on a fresh install: the label and the first level's
// guidance follow the level played, not the count of levels reached.
TEST(ForcedLevel, ShowsItsOwnNumberAndOnlyTheFirstLevelHasTheOpening) {
    for (const int index : {0, 2}) {
        SCOPED_TRACE(index);
        const auto dir = FreshDir("plow_forced_level");
        MainSceneOptions o = Session::Options(dir);
        o.forceLevel = index;
        MainScene scene({Parse(LevelJson(3)), Parse(LevelJson(3)), Parse(LevelJson(3))}, o);
        bool opening = false;
        for (int i = 0; i < 300; ++i) {
            scene.frame();
            opening = opening || scene.ui().tutorial->Running();
        }
        EXPECT_EQ(scene.CurrentLevel().get(), index);
        EXPECT_EQ(scene.ui().levelText->text, "Level " + std::to_string(index + 1));
        EXPECT_EQ(opening, index == 0);
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace plow
