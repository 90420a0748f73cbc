// The main scene's sound, haptics and publisher hooks on real play: a shipped level won by its
// stored solution sounds and is felt on the game's events, follows the player's switches, and
// reports start and completion under the level that was won.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/autoplay/autoplay.h"
#include "app/cli/headless_runner.h"
#include "app/main_scene/feedback_services.h"
#include "app/main_scene/game_feedback.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/content/game_sounds.h"
#include "game/flow/level_controller.h"
#include "game/robot/bot_visual.h"
#include "game/robot/shovel_bot.h"
#include "packages/ui/feedback/sound_set.h"
#include "tests/support/temp_dir.h"

namespace plow {
namespace {

namespace fs = std::filesystem;
using eng::HapticPreset;

// Plays shipped levels, and one small level written in place, through MainScene and compares what
// its feedback produced: sounds started in the mixer, haptic requests in the recorder and lines in
// analytics.jsonl. The fixture builds the scene over a temporary data directory and finds its
// GameFeedback component; HeadlessRunner or a scripted input then supplies the throws, while the
// bounce test calls the component directly. The robot's events are reached through static
// functions, not through a scene, so listeners added there are removed with the same owner and
// key.
std::vector<LevelData> ShippedLevels(int count) {
    auto set = LoadLevelSetFile(fs::path(PLOW_SOURCE_DIR) / "assets/levels/set.json");
    EXPECT_TRUE(set.ok());
    std::vector<LevelData> levels;
    // A level without data is skipped and does not count towards the limit.
    for (LoadedLevel& l : LoadLevels(set.value()))
        if (l.data && static_cast<int>(levels.size()) < count) levels.push_back(std::move(*l.data));
    return levels;
}

// The kind is compared too, so a request of another kind is not counted whatever its preset field
// holds.
int Count(const std::deque<eng::HapticRequest>& rs, HapticPreset p) {
    return static_cast<int>(std::count_if(rs.begin(), rs.end(), [p](const eng::HapticRequest& r) {
        return r.kind == eng::HapticRequest::Kind::Preset && r.preset == p;
    }));
}

struct Feedback : ::testing::Test {
    plowtest::TempDir temp{"plow_feedback"};
    const fs::path dir = temp.path();
    std::ostringstream out;
    // Two levels are loaded so that winning the first leaves another to go on to.
    std::unique_ptr<MainScene> Scene() {
        MainSceneOptions o;
        o.dataDir = dir;
        o.forceLevel = 0;
        return std::make_unique<MainScene>(ShippedLevels(2), o);
    }
    GameFeedback& Of(MainScene& s) {
        GameFeedback* f = nullptr;
        for (eng::GameObject* o : s.world().scene().objects())
            if (!f) f = o->get_component<GameFeedback>();
        EXPECT_NE(f, nullptr);
        return *f;
    }
};

TEST_F(Feedback, AWonLevelIsHeardAndFeltAndReportedUnderItsOwnNumber) {
    auto scene = Scene();
    FeedbackServices& f = scene->feedback();
    {
        HeadlessRunner runner(*scene, {0, 1}, out, nullptr);
        runner.Autoplay({0});
        ASSERT_EQ(runner.passed(), 1) << out.str();
        // The third analytics line checked below, the start of Level 002, comes from this load.
        scene->world().run_frames(30, MainScene::kFrameTime);  // the next level loads
    }
    const auto& felt = f.recorder.requests;
    EXPECT_GE(Count(felt, HapticPreset::MediumImpact), 1);  // launches
    EXPECT_EQ(Count(felt, HapticPreset::HeavyImpact), 1);   // the barrier
    EXPECT_GE(Count(felt, HapticPreset::LightImpact), 1);   // a car sets off
    EXPECT_GE(Count(felt, HapticPreset::Success), 2);       // a slot cleaned, the win
    EXPECT_EQ(Count(felt, HapticPreset::Failure), 0);
    // Each launch, the scrape it starts, each slot, the barrier, each car and the win.
    EXPECT_GE(f.audio.mixer().started(), 6u);

    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Labels count from one: level index 0 is "Level 001". The completion has to carry the number
    // of the level just won, although the next level has loaded by the time the file is read. The
    // size is asserted first because the lines are then indexed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"status":"start","label":"Level 001","score":0})");
    EXPECT_EQ(lines[1], R"({"status":"complete","label":"Level 001","score":0})");
    EXPECT_EQ(lines[2], R"({"status":"start","label":"Level 002","score":0})");
}

// A cue is one registered entry: one at a moment the game gives no cue (the robot's stop) and
// one more at the launch play there, the added launch cue after the game's own.
TEST_F(Feedback, ARegisteredCuePlaysAtItsMomentAfterThoseBeforeIt) {
    static constexpr CueEntry kAdded[] = {
        {"stop", game::sound::Bounce, "StopSound", true, 0.5f, HapticPreset::Warning, Moment::Stop},
        {"launch_echo", game::sound::Battery, "EchoSound", true, 0.5f, HapticPreset::None,
         Moment::Launch},
    };
    auto scene = Scene();
    for (const CueEntry& c : kAdded) {
        // Each added entry gets a sound set of its own, and both are registered before the runner
        // starts, so they are in place for the first launch.
        auto set = game::MakeSoundSet(
            scene->assets(),
            {c.asset, scene->content().sounds.clips(c.sound), c.oneShot, c.volume});
        ASSERT_TRUE(set) << set.error().message();
        Of(*scene).Register(c, set.value());
    }
    std::vector<std::string> heard;
    // Only the address matters: together with the owner's address it identifies the listener, and
    // remove needs the same pair.
    const int key = 0;
    scene->feedback().soundPlayed.add(&heard, &key,
                                      [&](const char* cue) { heard.emplace_back(cue); });
    int stops = 0;
    // Counts the stops independently of the cues, as the number the sounds and haptics are
    // compared with.
    game::ShovelBot::OnShovelBotStop().add(&stops, &key, [&] { ++stops; });
    {
        HeadlessRunner runner(*scene, {0, 1}, out, nullptr);
        runner.Autoplay({0});
        ASSERT_EQ(runner.passed(), 1) << out.str();
    }
    // The callback writes to a local of this test, so it must not stay registered once that local
    // is gone.
    game::ShovelBot::OnShovelBotStop().remove(&stops, &key);
    scene->feedback().soundPlayed.remove(&heard, &key);
    // At least one stop is required, or the equalities below would hold as 0 == 0.
    ASSERT_GE(stops, 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "stop"), stops);
    EXPECT_EQ(Count(scene->feedback().recorder.requests, HapticPreset::Warning), stops);
    // From the first launch on, the next three cues must be the game's own two and then the added
    // one; another cue between them or a different order fails the comparison.
    const auto launch = std::find(heard.begin(), heard.end(), "launch");
    ASSERT_LE(launch + 3, heard.end());
    EXPECT_EQ(std::vector<std::string>(launch, launch + 3),
              (std::vector<std::string>{"launch", "scrape", "launch_echo"}));
}

TEST_F(Feedback, TheStoredSwitchesSilenceSoundAndVibrationSeparately) {
    struct Case {
        int audioOn, vibrationOn;  // -1: not stored
        bool heard, felt;
    };
    // With nothing stored both are on. The two middle rows switch one off and leave the other on,
    // so mixing up the settings would show. In the last row 2 and 7 count as off, so being nonzero
    // is not enough to switch either on.
    const Case cases[] = {
        {-1, -1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, 7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.audioOn) + "/" + std::to_string(c.vibrationOn));
        // Clears the settings of the case before; otherwise a row that stores nothing could read
        // old values.
        fs::remove_all(dir);
        eng::Prefs prefs(dir);
        if (c.audioOn >= 0) prefs.set_int("audioON", c.audioOn);
        if (c.vibrationOn >= 0) prefs.set_int("vibrationON", c.vibrationOn);
        // The scene is given only the directory, so the settings must be on disk before it is
        // built.
        ASSERT_TRUE(prefs.save().ok());
        auto scene = Scene();
        HeadlessRunner runner(*scene, {0, 1}, out, nullptr);
        runner.Autoplay({0});
        EXPECT_EQ(scene->feedback().audio.mixer().started() > 0, c.heard);
        EXPECT_EQ(!scene->feedback().recorder.requests.empty(), c.felt);
    }
}

TEST_F(Feedback, TheScrapeLoopsWhileTheRobotSlidesAndStopsWithIt) {
    auto scene = Scene();
    GameFeedback& feedback = Of(*scene);
    eng::AudioSource* scrape = feedback.scrape->audioSource.get();
    ASSERT_NE(scrape, nullptr);
    int launches = 0, stops = 0;
    int dummy = 0;
    // A call with false as its second argument is counted as a launch; one with true adds nothing.
    game::ShovelBot::OnChargeChanged().add(&dummy, &launches, [&](int, bool r) { launches += !r; });
    game::ShovelBot::OnShovelBotStop().add(&dummy, &stops, [&] { ++stops; });
    HeadlessRunner runner(*scene, {0, 1}, out, nullptr);
    runner.Autoplay({});  // the stored solution plays as the level loads; the frames are ours
    bool heardWhileSliding = false, hushedWhilePaused = false;
    // Stops at the robot's first stop, or after 1200 frames so that a robot that never stops
    // cannot hang the test.
    for (int i = 0; i < 60 * 20 && stops == 0; ++i) {
        scene->frame();
        // The stop is tested again because the frame just run may have raised it; only frames
        // after a launch, with the scrape audible, go further.
        if (launches == 0 || stops > 0 || !scrape->isPlaying() || !(scrape->volume() > 0)) continue;
        if (!heardWhileSliding) {
            // Paused mid-slide: the robot stands still and so does its sound.
            scene->world().time().time_scale = 0.0f;
            // One frame at time scale 0 must leave the source playing at a volume of exactly 0:
            // the pause mutes the loop and does not end it. The scale is then put back, or the
            // slide would never finish.
            scene->frame();
            hushedWhilePaused = scrape->isPlaying() && scrape->volume() == 0.0f;
            scene->world().time().time_scale = 1.0f;
        }
        heardWhileSliding = true;
    }
    // The source is read one frame after the stop was seen, and the result is kept before the
    // listeners come off.
    scene->frame();
    const bool stoppedAfter = !scrape->isPlaying();
    game::ShovelBot::OnChargeChanged().remove(&dummy, &launches);
    game::ShovelBot::OnShovelBotStop().remove(&dummy, &stops);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(heardWhileSliding);
    EXPECT_TRUE(hushedWhilePaused);
    EXPECT_TRUE(stoppedAfter);
    EXPECT_TRUE(scrape->loop);
}

// A throw that starts on bare ground and runs on into the snow: the spray and the scrape come
// with the cutting, not with the slide.
TEST_F(Feedback, TheSprayAndTheScrapeComeWithTheCutNotWithTheSlide) {
    // The robot starts at z = -12 and the snow at z = 2, so the throw crosses 14 units of bare
    // ground before it cuts anything.
    auto parsed = ParseLevel(R"({"name": "Into the snow", "charges": 3,
      "ground": {"min": [-10, -20], "max": [10, 20]},
      "snow": {"min": [-10, 2], "columns": 10, "rows": 9},
      "robot": {"position": [0, -12]},
      "slots": [{"position": [6, 12]}],
      "cars": {"start": [-6, -16]}})",
                             "into_the_snow.json");
    ASSERT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().message());
    MainSceneOptions o;
    o.dataDir = dir;
    o.forceLevel = 0;
    MainScene scene({parsed.value()}, o);
    GameFeedback& feedback = Of(scene);
    eng::AudioSource* scrape = feedback.scrape->audioSource.get();
    ASSERT_NE(scrape, nullptr);
    eng::ScriptedInput script;
    AddSolution(script, {MakeThrow(1.5f, 90.0f, 1.0f)}, 0.0);
    scene.set_input_feed(&script);
    int asphalt = 0, asphaltQuiet = 0, snow = 0, snowHeard = 0;
    for (int i = 0; i < 60 * 6; ++i) {
        scene.frame();
        game::LevelController* c = scene.controller();
        game::ShovelBot* bot = c ? c->ShovelBot.get() : nullptr;
        // Skips frames before the robot exists, before its first throw and at speeds of 2 or less,
        // where neither spray nor scrape is judged.
        if (!bot || bot->currentThrowAttempt == 0 || !(glm::length(bot->rb->velocity()) > 2.0f))
            continue;
        const float z = bot->transform().position().z;
        const bool spraying = bot->currentBotVisual->snowFX->is_playing();
        // Positions from -4 to 3 fall in neither branch, so the change at the snow's edge is not
        // judged: z = 0 is skipped, z = 3.5 counts as snow.
        if (z < -4.0f) {  // well short of the snow (it starts at z = 2)
            ++asphalt;
            EXPECT_FALSE(spraying) << "at z " << z;
            asphaltQuiet += scrape->volume() < 0.05f ? 1 : 0;
        } else if (z > 3.0f) {  // inside the field
            ++snow;
            EXPECT_TRUE(spraying) << "at z " << z;
            snowHeard += scrape->isPlaying() && scrape->volume() > 0.1f ? 1 : 0;
        }
    }
    // The script is declared after the scene and so is destroyed before it; detaching it keeps the
    // scene from holding a dead feed.
    scene.set_input_feed(nullptr);
    // Enough frames must fall in each band, or the equalities below could pass with nothing
    // sampled.
    EXPECT_GT(asphalt, 5);
    EXPECT_GT(snow, 5);
    EXPECT_EQ(asphaltQuiet, asphalt);
    EXPECT_EQ(snowHeard, snow);
}

TEST_F(Feedback, BouncesAreHeardAboveAnImpactSpeedAndNotTwiceInOneMoment) {
    auto scene = Scene();
    GameFeedback& feedback = Of(*scene);
    FeedbackServices& f = scene->feedback();
    scene->frame();
    // Hands the handler a made-up collision, so the speed is exact and no physics step is needed;
    // a negative speed reverses the velocity against the same normal.
    auto hit = [&](float speed) {
        eng::Collision c;
        c.relative_velocity = {speed, 0, 0};
        c.normal = {-1, 0, 0};
        feedback.Bounce(c);
    };
    hit(GameFeedback::kBounceSpeed * 0.5f);  // a graze
    EXPECT_EQ(f.audio.mixer().started(), 0u);
    hit(3.0f);
    hit(3.0f);  // the same moment
    EXPECT_EQ(f.audio.mixer().started(), 1u);
    // Lets time pass, so the next hit is no longer part of the same moment as the last one.
    scene->world().run_frames(10, MainScene::kFrameTime);
    // Exactly the hard threshold, with the direction reversed: it must still count as a hard hit.
    hit(-GameFeedback::kHardBounceSpeed);
    EXPECT_EQ(f.audio.mixer().started(), 2u);
    // Four hits gave two requests: the graze and the repeated hit are not felt either.
    ASSERT_EQ(f.recorder.requests.size(), 2u);
    EXPECT_EQ(f.recorder.requests[0].preset, HapticPreset::LightImpact);
    EXPECT_EQ(f.recorder.requests[1].preset, HapticPreset::RigidImpact);

    // A button click, as the event system reports it: heard and felt.
    scene->assets().find<eng::Channel<>>("OnButtonClick")->raise();
    // The mixer's count is a running total: two bounces and this click.
    EXPECT_EQ(f.audio.mixer().started(), 3u);
    EXPECT_EQ(f.recorder.requests.back().preset, HapticPreset::Selection);
}

}  // namespace
}  // namespace plow
