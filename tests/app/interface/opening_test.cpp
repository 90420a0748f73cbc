// The guided first level as the player sees it, frame by frame, and level loads at every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/robot/shovel_bot.h"
#include "packages/level_manager/level_manager_debugger.h"
#include "packages/ui/tutorial_manager.h"

namespace plow {
namespace {

LevelData FirstLevel() {
    auto r = ParseLevel(R"({
      "name": "Opening", "charges": 3,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10, "blockSize": 2, "depth": 1},
      "robot": {"position": [0, -11]},
      "slots": [{"position": [0, 6]}],
      "cars": {"start": [0, -17], "step": [0, -5]},
      "tutorialArrow": {"position": [0, -6], "angle": 90},
      "solution": [{"at": 1.5, "from": [270, 300], "to": [270, 405], "duration": 0.3}]
    })",
                        "opening.json");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.value();
}

// What the first level shows in one frame.
struct Shown {
    bool overlay = false;
    std::string text;
    bool textPanel = false;
    bool image = false;
    bool robotMoves = false;
    bool camFocus = false;
    bool arrow = false;
    std::string line() const {
        char b[180];
        std::snprintf(b, sizeof b,
                      "overlay=%d panel=%d image=%d text=\"%s\" robotMoves=%d camFocus=%d arrow=%d",
                      overlay, textPanel, image, text.c_str(), robotMoves, camFocus, arrow);
        return b;
    }
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown Look(MainScene& s) {
    Shown out;
    game::TutorialManager* t = s.ui().tutorial;
    out.overlay = t->Running();
    eng::Text* label = t->tutorialTextUI.get();
    out.text = label->text;
    out.textPanel = label->transform().parent()->game_object().active_self();
    out.image = t->image->enabled();
    if (game::LevelController* c = s.controller()) {
        if (c->ShovelBot) out.robotMoves = c->ShovelBot->canMove;
        out.arrow = c->arrowAnimation && c->arrowAnimation->active_self();
    }
    out.camFocus = s.world().scene().find("camFocus") != nullptr;
    return out;
}

// Runs the first level with the stored throw and records each change of what is shown, with
// its frame number: the opening's timeline.
struct Timeline {
    std::vector<std::pair<int, Shown>> changes;
    int aimFrame = -1, releaseFrame = -1, completeFrame = -1, winFrame = -1;

    void Record(MainScene& s) {
        Shown now = Look(s);
        if (changes.empty() || !(changes.back().second == now))
            changes.emplace_back(s.world().time().frame_count, now);
    }
    std::string Dump() const {
        std::string d;
        for (const auto& [f, s] : changes)
            d += "frame " + std::to_string(f) + ": " + s.line() + "\n";
        return d;
    }
};

TEST(FirstLevelOpening, RunsThePromptsStepByStep) {
    MainSceneOptions o;
    o.forceLevel = 0;
    o.headless = false;
    MainScene scene({FirstLevel(), FirstLevel()}, o);
    eng::ScriptedInput script;
    // The first aim starts at 5 s (after the 3.5 s close-up), the release 0.4 s later: within the
    // 1.5 s before "Release!".
    script.down(5.0f, {270, 300})
        .move(5.1f, {270, 350})
        .move(5.2f, {270, 405})
        .up(5.4f, {270, 405});
    scene.set_input_feed(&script);
    Timeline tl;
    int aims = 0;
    game::ShovelBot::OnBeginAim().add(&aims, &aims, [&] {
        if (aims++ == 0) tl.aimFrame = scene.world().time().frame_count;
    });
    scene.OnLevelWin().add_listener(&tl, "win",
                                    [&] { tl.winFrame = scene.world().time().frame_count; });
    for (int i = 0; i < 60 * 40 && tl.winFrame < 0; ++i) {
        scene.frame();
        tl.Record(scene);
    }
    game::ShovelBot::OnBeginAim().remove(&aims, &aims);
    scene.set_input_feed(nullptr);
    const std::string dump = tl.Dump();
    std::printf("%s", dump.c_str());
    ASSERT_GE(tl.changes.size(), 5u) << dump;
    auto at = [&](int frame) {
        Shown s;
        for (const auto& [f, v] : tl.changes)
            if (f <= frame) s = v;
        return s;
    };
    // Step 1 at 0.5 s: the close-up (the focus point exists), the robot held, the goal in plain
    // words without the hand.
    EXPECT_TRUE(at(35).overlay) << dump;
    EXPECT_EQ(at(35).text, game::GameManager::kGoalPrompt);
    EXPECT_FALSE(at(35).image) << dump;
    EXPECT_TRUE(at(35).camFocus) << dump;
    EXPECT_FALSE(at(35).robotMoves) << dump;
    // Step 2 at 3.5 s: "Aim!" with the hand; the robot moves again.
    const Shown aim = at(215);
    EXPECT_TRUE(aim.overlay && aim.image && aim.textPanel) << dump;
    EXPECT_EQ(aim.text, "Aim!");
    EXPECT_TRUE(aim.robotMoves) << dump;
    // Step 3, the first aim frame: the prompt changes and the hand goes.
    ASSERT_GT(tl.aimFrame, 0);
    const Shown choosing = at(tl.aimFrame + 1);
    EXPECT_EQ(choosing.text, "Choose direction and power");
    EXPECT_FALSE(choosing.image);
    // Step 4, the release: the overlay hides.
    EXPECT_FALSE(at(tl.aimFrame + 30).overlay) << dump;
    // Step 5, 1.5 s after the aim: "Release!" written into the hidden overlay.
    EXPECT_EQ(at(tl.aimFrame + 92).text, "Release!") << dump;
    EXPECT_FALSE(at(tl.aimFrame + 92).overlay);
    EXPECT_FALSE(at(tl.aimFrame + 80).arrow) << dump;
    EXPECT_TRUE(at(tl.aimFrame + 92).arrow) << dump;
    // Step 6, the completion: "Great!" shown, hidden 3 s later; step 7, the win.
    ASSERT_GT(tl.winFrame, 0) << dump;
    int great = -1;
    for (const auto& [f, v] : tl.changes)
        if (v.text == "Great!" && v.overlay && great < 0) great = f;
    ASSERT_GT(great, 0) << dump;
    EXPECT_NE(scene.world().scene().find("carFocus"), nullptr);
    // The win's card takes over from "Great!": no prompt is left beside it.
    EXPECT_FALSE(at(tl.winFrame).overlay) << dump;
    EXPECT_FALSE(at(tl.winFrame).textPanel) << dump;
}

}  // namespace
}  // namespace plow

namespace plow {
namespace {

// A reload asked for one frame before, at, or one frame after each step of the opening: the
// opening's later steps find no level (or a new one) and must skip themselves.
// The first level with a player, fed the first throw of the opening test.
struct OpeningRun {
    MainScene scene{{FirstLevel(), FirstLevel()}, Options()};
    eng::ScriptedInput input;
    OpeningRun() {
        input.down(5.0f, {270, 300})
            .move(5.1f, {270, 350})
            .move(5.2f, {270, 405})
            .up(5.4f, {270, 405});
        scene.set_input_feed(&input);
    }
    ~OpeningRun() { scene.set_input_feed(nullptr); }
    static MainSceneOptions Options() {
        MainSceneOptions o;
        o.headless = false;
        return o;
    }
};

TEST(FirstLevelOpening, ALevelLoadAtAnyStepIsSafe) {
    // The steps' frames, from one undisturbed run.
    std::vector<std::pair<const char*, int>> steps;
    {
        OpeningRun run;
        MainScene& scene = run.scene;
        Shown last = Look(scene);
        bool won = false;
        scene.OnLevelWin().add_listener(&won, &won, [&] { won = true; });
        for (int i = 0; i < 60 * 40 && !won; ++i) {
            scene.frame();
            const Shown now = Look(scene);
            const int f = scene.world().time().frame_count;
            if (now.camFocus && !last.camFocus) steps.emplace_back("close-up", f);
            if (now.text != last.text) steps.emplace_back("prompt change", f);
            if (!now.overlay && last.overlay) steps.emplace_back("overlay hidden", f);
            last = now;
        }
        if (won) steps.emplace_back("win", scene.world().time().frame_count);
    }
    ASSERT_GE(steps.size(), 7u);
    for (const auto& [what, frame] : steps) {
        for (int offset : {-1, 0, 1}) {
            SCOPED_TRACE(std::string(what) + " at frame " + std::to_string(frame + offset));
            OpeningRun run;
            MainScene& scene = run.scene;
            int loads = 0;
            scene.OnLevelLoaded().add_listener(&loads, &loads, [&] { ++loads; });
            while (scene.world().time().frame_count < frame + offset) scene.frame();
            const int before = loads;
            scene.gameManager().LevelRetry();
            scene.world().run_frames(60 * 6, MainScene::kFrameTime);
            EXPECT_GT(loads, before);
            EXPECT_NE(scene.controller(), nullptr);
        }
    }
}

}  // namespace
}  // namespace plow

namespace plow {
namespace {

TEST(TutorialArrow, AnArrowOffTheGroundIsRefusedAtLoad) {
    const std::string base = R"({"name": "A", "charges": 1,
      "ground": {"min": [-10, -24], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10},
      "robot": {"position": [0, -11]}, "slots": [{"position": [0, 6]}],
      "cars": {"start": [0, -17], "step": [0, -5]}, "tutorialArrow": )";
    struct Case {
        const char* arrow;
        const char* field;  // null: accepted
    } cases[] = {
        {R"({"position": [0, -6]})", nullptr},
        {R"({"position": [30, 0]})", "/tutorialArrow/position"},
        {R"({"position": [0, 0], "angle": "up"})", "/tutorialArrow/angle"},
        {R"({"where": [0, 0]})", "/tutorialArrow/where"},
        {R"([0, 0])", "/tutorialArrow"},
    };
    for (const Case& c : cases) {
        auto r = ParseLevel(base + c.arrow + "}", "arrow.json");
        if (!c.field) {
            ASSERT_TRUE(r.ok()) << r.error().message();
            ASSERT_TRUE(r.value().tutorialArrow);
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.arrow;
        EXPECT_EQ(r.error().file, "arrow.json");
        EXPECT_EQ(r.error().field, c.field) << r.error().message();
    }
}

}  // namespace
}  // namespace plow
