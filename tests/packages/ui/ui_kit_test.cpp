// The interface kit: fades, end panels, the pause button and settings, toggles, the level label,
// the caption nudge and the tutorial overlay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/motion_settings.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/curve.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_factory.h"
#include "engine/world/world.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/end_panel_behaviour.h"
#include "packages/ui/fade_manager.h"
#include "packages/ui/fade_manager_behaviour.h"
#include "packages/ui/pause_manger_behaviour.h"
#include "packages/ui/small_behaviours.h"
#include "packages/ui/toggle_button_behaviour.h"
#include "packages/ui/tutorial_manager.h"
#include "packages/ui/update_label_behaviour.h"

namespace game {
namespace {

// One frame at 60 a second; the frame counts in these tests follow from it.
constexpr float kDt = 1.0f / 60.0f;

// Holds the services an interface component may look up, a world that drives them frame by frame,
// and a canvas for the elements. The capture lasts the whole test, so a comparison against its
// errors covers everything logged up to that point, including lines nobody expected.
struct Kit : ::testing::Test {
    eng::TweenSystem tweens;
    eng::Input input;
    eng::EventSystem events{input};
    eng::World world;  // last, so its objects go before the services they leave
    eng::Canvas* canvas = nullptr;
    eng::log::Capture capture;

    void SetUp() override {
        world.set_tweens(&tweens);
        world.services().set(&tweens);
        world.services().set(&input);
        world.services().set(&events);
        canvas = &world.scene().create("Canvas").add_component<eng::Canvas>();
    }
    void TearDown() override {
        // The scene goes while the services its components leave still exist.
        world.scene().destroy_all();
        world.set_tweens(nullptr);
    }
    // Elements hang under the canvas unless a parent is given, and stretch to fill it, which is
    // why a tap at {10, 10} lands on the fade image.
    eng::GameObject& Ui(const char* name, eng::Transform* parent = nullptr) {
        eng::GameObject& o = world.scene().create(name, parent ? parent : &canvas->transform());
        o.add_component<eng::UiRect>().stretch();
        return o;
    }
    // Turns seconds into whole frames, rounded to the nearest: 0.25 s is 15 frames and 0.22 s is
    // 13.2, so 13. Without the added half, a quotient a hair under a whole number would lose a
    // frame.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) world.frame(kDt);
    }
};

TEST_F(Kit, ReducedMotionShortensFades) {
    eng::Prefs prefs;
    world.services().set(&prefs);
    eng::motion::set_reduced_motion(prefs, true);
    eng::Image& image = Ui("Fade").add_component<eng::Image>();
    image.color = {0, 0, 0, 0};
    FadeManager& fade = world.scene().create("Fader").add_component<FadeManager>();
    fade.fadeImage = &image;
    fade.fadeDuration = eng::ValueRef<float>(0.4f);
    fade.FadeOut();
    Run(0.15f);  // a quarter of 0.4 s, and a little
    // Nine frames have run. The shortened fade of 0.1 s needs six; at the full 0.4 s the image
    // would still be at about 0.375.
    EXPECT_EQ(fade.Opacity(), 1.0f);
}

TEST_F(Kit, FadesCoverAndClearAndCatchThePointerWhileNotClear) {
    eng::Image& image = Ui("Fade").add_component<eng::Image>();
    image.color = {0, 0, 0, 0};
    FadeManager& fade = world.scene().create("Fader").add_component<FadeManager>();
    fade.fadeImage = &image;
    eng::Variable<float> duration("D", 0.5f);
    // Bound to the variable rather than to a constant, so that a change made during the fade can
    // be seen.
    fade.fadeDuration = eng::ValueRef<float>(&duration);
    EXPECT_EQ(FadeManager::Instance(), &fade);

    std::vector<std::string> seen;
    eng::Channel<> between, after;
    between.add_listener(this, "b",
                         [&] { seen.push_back("between at " + std::to_string(fade.Opacity())); });
    after.add_listener(this, "a",
                       [&] { seen.push_back("after at " + std::to_string(fade.Opacity())); });
    // One call does three things in turn: cover, raise the channel, clear.
    fade.FadeCompleteWithEventBetween(&between);
    Run(0.25f);
    // Fifteen of thirty frames have passed. Opacity moves by about 0.033 a frame, so the tolerance
    // allows for a step of two frames either way.
    EXPECT_NEAR(fade.Opacity(), 0.5f, 0.07f) << "linear by default";
    EXPECT_TRUE(events.is_point_over_element({10, 10})) << "a covering fade catches taps";
    duration.set(1.0f);  // read again for the clearing half
    // This reaches 0.55 s. The covering half has to have finished by 0.5 s, so it kept the
    // duration it started with.
    Run(0.3f);
    ASSERT_EQ(seen.size(), 1u);
    // The recorded opacity shows that the channel is raised only once the screen is fully covered,
    // which is when a scene can be swapped unseen.
    EXPECT_EQ(seen[0], "between at 1.000000");
    // About 1.05 s in all, so 0.55 s into a clearing half of 1 s: opacity near 0.45. With the old
    // 0.5 s it would already be 0.
    Run(0.5f);
    EXPECT_NEAR(fade.Opacity(), 0.5f, 0.07f) << "the clearing half takes the new duration";
    Run(0.6f);
    EXPECT_EQ(fade.Opacity(), 0.0f);
    EXPECT_FALSE(events.is_point_over_element({10, 10})) << "a clear fade lets taps through";

    // Time, channel and no callback: the channel alone.
    fade.SetOpacity(1.0f);
    // The time passed here wins over the variable, which still says 1 s; otherwise 0.3 s would not
    // be enough to finish.
    fade.FadeIn(0.2f, &after, {});
    Run(0.3f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "after at 0.000000");
    // A missing channel: the fade still runs, and says so once.
    fade.FadeOut(static_cast<FadeManager::Event*>(nullptr));
    // No time was given, so the variable's 1 s applies.
    Run(1.1f);
    EXPECT_EQ(fade.Opacity(), 1.0f);
    // The whole list is compared, so none of the earlier fades may have logged an error either.
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"Missing references: FadeManager"});
}

TEST_F(Kit, CurveTransitionsCoverClearAndReportOnlyCovers) {
    eng::GameObject& o = Ui("Transition");
    o.add_component<eng::Image>();
    eng::Variable<bool> startFaded("startFaded", true);
    eng::Channel<> done;
    int covers = 0;
    done.add_listener(this, "d", [&] { ++covers; });
    auto material = std::make_shared<eng::Material>(nullptr, "Fade");
    // A template sets the fields before the creation hooks run, and the starting cover is read
    // there: progress is already 1 before any frame.
    eng::ObjectTemplate t{"Fader", [&](eng::GameObject& root) {
                              auto& f = root.add_component<FadeManagerBehaviour>();
                              f.fadeMaterial = material;
                              f.startFaded = &startFaded;
                              f.image = o.get_component<eng::Image>();
                              f.transition = eng::Curve({{0.0f, 0.0f}, {0.5f, 1.0f}});
                          }};
    auto& fade = *world.scene().instantiate(t).get_component<FadeManagerBehaviour>();
    fade.set_enabled(false);
    // The fallback of -1 lies outside the 0 to 1 range, so a property that was never written can't
    // pass for clear or covered.
    auto progress = [&] { return material->get_float(eng::material_property::kProgress, -1.0f); };
    EXPECT_EQ(progress(), 1.0f) << "starts covered";
    // The first cover request while covered completes a frame later, without animating.
    fade.StartFadeIn(&done);
    EXPECT_EQ(covers, 0);
    Run(kDt * 2);
    EXPECT_EQ(covers, 1);
    // The first request uses up the starting cover; later ones go through the curve.
    EXPECT_FALSE(startFaded.get());
    EXPECT_FALSE(fade.enabled());
    // A clear animates down and raises nothing; the image's object goes away at its end.
    fade.StartFadeOut(&done);
    // The curve climbs from 0 to 1 in 0.5 s, so halfway through a clear the progress is 0.5, and
    // 0.55 s in all is past its end.
    Run(0.25f);
    EXPECT_NEAR(progress(), 0.5f, 0.05f);
    Run(0.3f);
    EXPECT_EQ(progress(), 0.0f);
    EXPECT_FALSE(o.active_self());
    // The channel was handed to StartFadeOut too, yet the count stays at the one cover.
    EXPECT_EQ(covers, 1);
    // A cover in a frame with game time stopped ends at once (time stays 0).
    world.time().time_scale = 0.0f;
    fade.StartFadeIn(&done);
    Run(kDt);
    EXPECT_EQ(covers, 2);
    // Game time is restored so that the next case ends early because of its curve and not because
    // of a stopped clock.
    world.time().time_scale = 1.0f;
    // A curve whose last key is at 0 ends every transition in its first frame.
    fade.transition = eng::Curve({{0.0f, 1.0f}});
    fade.StartFadeIn(&done);
    Run(kDt);
    EXPECT_EQ(covers, 3);
    // The single key's value, 1, is what leaves the image covered.
    EXPECT_EQ(progress(), 1.0f);
}

TEST_F(Kit, EndPanelsWaitTheirDelayAndActOncePerShowing) {
    EndPanelBehaviour& panels = world.scene().create("Panels").add_component<EndPanelBehaviour>();
    eng::Channel<> win, lose;
    int wins = 0, loses = 0;
    win.add_listener(this, "w", [&] { ++wins; });
    lose.add_listener(this, "l", [&] { ++loses; });
    // Only the win side is wired. The lose channel has a listener but is never given to the
    // panels, so the missing reference can be tested below.
    panels.OnActivateWinScreen = &win;
    panels.delayToShowWinPanel = eng::ValueRef<float>(0.0f);
    panels.ShowWinPanel();
    EXPECT_EQ(wins, 0) << "a delay of 0 still waits for the next frame";
    Run(kDt);
    EXPECT_EQ(wins, 1);
    panels.ShowWinPanel();
    panels.ShowWinPanel();
    Run(kDt * 2);
    // One from the first call and two from the pair in the same frame: a later call neither
    // restarts nor replaces a wait already under way.
    EXPECT_EQ(wins, 3) << "each call waits on its own";
    panels.ShowLosePanel();  // no channel, no delay
    Run(kDt * 2);
    EXPECT_EQ(loses, 0);
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"Missing references: EndPanelBehaviour"});

    eng::GameObject& p = Ui("WinPanel");
    eng::GameObject& b = Ui("Next", &p.transform());
    b.add_component<eng::Image>();
    eng::Button& next = b.add_component<eng::Button>();
    EndPanel& panel = p.add_component<EndPanel>();
    panel.actionButton = &next;
    // Run by hand because actionButton is assigned after add_component, and the hook needs it to
    // attach to the button.
    panel.on_create();
    int acted = 0;
    panel.onAction.add(this, "act", [&] { ++acted; });
    panel.Hide();
    panel.Show();
    // The first click uses up this showing, so a double tap acts once. Show arms the panel again,
    // which is why the click after it counts.
    next.Click();
    next.Click();
    EXPECT_EQ(acted, 1);
    panel.Show();
    next.Click();
    EXPECT_EQ(acted, 2);
}

// The process id keeps test runs going on at the same time apart, and anything left under the same
// name is removed. The directory itself is not created here.
std::filesystem::path TempDir(const char* name) {
    auto d =
        std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    return d;
}

TEST_F(Kit, SettingsLoadOnlyAStoredOneAsOnAndSaveBoth) {
    const auto dir = TempDir("plow_ui_settings_");
    // Only 1 and an absent key load as on; any other stored number, such as 2 or -7, loads as off.
    struct Case {
        int audio;  // -1: absent
        bool expectAudio;
    } cases[] = {{-1, true}, {1, true}, {0, false}, {2, false}, {-7, false}};
    for (const Case& c : cases) {
        eng::Prefs prefs(dir);
        // The rounds share one directory, so the keys saved by the round before have to go first.
        prefs.delete_all();
        if (c.audio != -1) prefs.set_int(PauseMangerBehaviour::AudioKey, c.audio);
        eng::Variable<bool> audio("AudioStatus"), vibration("VibrationStatus");
        // Loading happens as the object is created, with no frame run, so the variables and prefs
        // must already be in place.
        eng::ObjectTemplate t{"Pause", [&](eng::GameObject& o) {
                                  auto& p = o.add_component<PauseMangerBehaviour>();
                                  p.AudioStatus = &audio;
                                  p.VibrationStatus = &vibration;
                                  p.prefs = &prefs;
                              }};
        eng::GameObject& o = world.scene().instantiate(t);
        EXPECT_EQ(audio.get(), c.expectAudio) << c.audio;
        EXPECT_TRUE(vibration.get()) << "absent: on";
        audio.set(!audio.get());
        // In the absent case the key is still missing and get_int returns its fallback of -1,
        // which equals c.audio; the other rows find their own number untouched.
        EXPECT_EQ(prefs.get_int(PauseMangerBehaviour::AudioKey, -1), c.audio)
            << "no save by itself";
        o.get_component<PauseMangerBehaviour>()->Save();
        // A second Prefs on the same directory sees only the file, so this proves that Save
        // reached the disk.
        eng::Prefs reread(dir);
        reread.load();
        // The value was flipped after loading. A stored 2 loads as off, is flipped to on and is
        // saved as 1; an absent key loads as on and is saved as 0.
        EXPECT_EQ(reread.get_int(PauseMangerBehaviour::AudioKey), c.expectAudio ? 0 : 1);
        EXPECT_EQ(reread.get_int(PauseMangerBehaviour::VibrationKey), 1);
        // Removed before the next round so that two pause managers never exist side by side.
        world.scene().destroy(o);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Kit, ThePauseButtonTogglesThePanelAndTimeStops) {
    eng::Variable<bool> open("isOpen");
    eng::Channel<> opened, closed;
    std::vector<std::string> seen;
    opened.add_listener(this, "o", [&] { seen.push_back("open"); });
    closed.add_listener(this, "c", [&] { seen.push_back("close"); });
    eng::GameObject& b = Ui("PauseButton");
    eng::Image& image = b.add_component<eng::Image>();
    auto& p = world.scene().create("Pause").add_component<PauseMangerBehaviour>();
    p.isOpen = &open;
    p.onOpenPanel = &opened;
    p.onClosePanel = &closed;
    p.spritePauseUp = eng::sprites::PauseIcon(16);
    p.spritePauseDown = eng::sprites::PlayIcon(16);
    p.imageButtonPause = &image;
    // The panel and the clock are separate components. The test drives each by hand, as nothing
    // here connects the panel's channels to SetPauseState.
    auto& time = world.scene().create("Time").add_component<PauseBehaviour>();
    p.ClickedPauseButton();
    EXPECT_TRUE(open.get());
    EXPECT_EQ(image.sprite, p.spritePauseDown);
    time.SetPauseState(true);
    int fired = 0;
    tweens.start({0.1f}, {}, {}, [&] { ++fired; });
    // Sixty frames, ten times the length of the 0.1 s tween, and its end callback must still not
    // have run.
    Run(1.0f);
    EXPECT_EQ(fired, 0) << "scaled time is frozen";
    time.SetPauseState(false);
    Run(0.2f);
    // The tween was held, not dropped: it finishes once time moves again.
    EXPECT_EQ(fired, 1);
    p.ClickedPauseButton();
    EXPECT_EQ(image.sprite, p.spritePauseUp);
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "close"}));
    p.HideOnEndScreen();
    // The object that goes is the one carrying imageButtonPause.
    EXPECT_FALSE(b.active_self());
}

TEST_F(Kit, ToggleButtonsAndTheCaptionNudge) {
    eng::GameObject& o = Ui("Toggle");
    o.add_component<eng::Image>();
    eng::Button& button = o.add_component<eng::Button>();
    eng::Variable<bool> sound("AudioStatus", true);
    auto& t = o.add_component<ToggleButtonBehaviour>();
    t.onSprite = eng::sprites::SoundIcon(16, true);
    t.offSprite = eng::sprites::SoundIcon(16, false);
    t.toggleVariable = &sound;
    Run(kDt);  // start: cache, button, sprite
    EXPECT_EQ(button.image->sprite, t.onSprite);
    EXPECT_FALSE(button.sprite_swap) << "no pressed sprite: the button keeps its own look";
    t.Toggle();
    EXPECT_FALSE(sound.get());
    EXPECT_EQ(button.image->sprite, t.onSprite) << "Toggle alone does not refresh";
    t.UpdateSprite();
    // Changing the variable and redrawing are two steps, so whoever calls Toggle must also see to
    // UpdateSprite.
    EXPECT_EQ(button.image->sprite, t.offSprite);
    t.pressedSprite = eng::sprites::Circle(16);
    t.UpdateButton();
    // A pressed sprite assigned after the start takes effect only through UpdateButton.
    EXPECT_TRUE(button.sprite_swap);

    eng::GameObject& caption = Ui("Caption", &o.transform());
    auto& nudge = o.add_component<ButtonPressedDisplacement>();
    nudge.textRect = caption.get_component<eng::UiRect>();
    // Gives the newly added component a frame to start before it is pressed.
    Run(kDt);
    nudge.Down();
    EXPECT_EQ(caption.get_component<eng::UiRect>()->anchored_position, eng::Vec2(0, -4));
    button.interactable = false;  // while held
    nudge.Up();
    // Up on a button that is no longer interactable does nothing, so the caption stays where Down
    // put it instead of returning to 0.
    EXPECT_EQ(caption.get_component<eng::UiRect>()->anchored_position, eng::Vec2(0, -4));
}

TEST_F(Kit, TheLevelLabelForAnyNumber) {
    eng::Text& text = Ui("Label").add_component<eng::Text>();
    auto& label = world.scene().create("L").add_component<UpdateLabelBehaviour>();
    label.label = &text;
    label.prependLabel = "Level";
    eng::Variable<int> level("levelsPlayed");
    label.levelPlaying = &level;
    // INT_MIN has no positive counterpart in an int, so a label that wrote the sign and then
    // negated the number would overflow on that row.
    for (auto [n, s] : {std::pair{7, "Level 7"},
                        {-5, "Level -5"},
                        {INT_MIN, "Level -2147483648"},
                        {12, "Level 12"}}) {
        level.set(n);
        label.ShowLabel();
        EXPECT_EQ(text.text, s);
    }
    label.HideLabel();
    EXPECT_EQ(text.text, "");
    EXPECT_EQ(LevelLabelText("level", 12), "level 12") << "the default prefix";
    label.levelPlaying = nullptr;
    label.ShowLabel();
    // Without its variable the label shows a visible marker instead of keeping the last level's
    // text, and logs one error.
    EXPECT_EQ(text.text, "Error:nullRef");
    EXPECT_EQ(capture.errors().size(), 1u);
}

// Three frames with holds of 15, 30 and 0, counted at 30 a second: 0.5 s, 1 s and a single
// rendered frame. The inherited TearDown destroys the scene before these members go, so the
// manager never outlives the data it points to.
struct Tutorial : Kit {
    TutorialType type;
    TutorialManager* manager = nullptr;
    eng::Variable<float> speed{"speed", 1.0f};
    eng::Variable<bool> showText{"showText", true};
    eng::GameObject* panel = nullptr;
    void SetUp() override {
        // The base comes first, because Ui needs the canvas it creates.
        Kit::SetUp();
        // Three different sizes give three distinct sprites, which Frame tells apart by pointer.
        for (int i = 0; i < 3; ++i) type.sprites.push_back(eng::sprites::Circle(8 + i));
        type.times = {15, 30, 0};
        manager = &world.scene().create("Tutorial").add_component<TutorialManager>();
        manager->tutorialType = &type;
        manager->speedMultiplier = &speed;
        manager->isToShowTutorialText = &showText;
        manager->image = &Ui("Hand").add_component<eng::Image>();
        panel = &Ui("Panel");
        // The text sits inside a panel of its own, and it is this parent that the manager shows
        // and hides.
        manager->tutorialTextUI = &Ui("Text", &panel->transform()).add_component<eng::Text>();
    }
    // The index of the frame now on screen, or -1 when the image holds none of the three.
    int Frame() const {
        for (int i = 0; i < 3; ++i)
            if (manager->image->sprite == type.sprites[static_cast<std::size_t>(i)]) return i;
        return -1;
    }
};

TEST_F(Tutorial, FramesHoldTheirTimeAndLoop) {
    manager->Show();
    EXPECT_TRUE(manager->Running());
    EXPECT_EQ(Frame(), 0);
    // Which frame shows after each of 100 frames at 60 a second.
    std::vector<int> shown;
    for (int i = 0; i < 100; ++i) {
        world.frame(kDt);
        shown.push_back(Frame());
    }
    auto first = [&](int sprite, int from) {
        for (int i = from; i < static_cast<int>(shown.size()); ++i)
            if (shown[static_cast<std::size_t>(i)] == sprite) return i;
        return -1;
    };
    // Each search starts where the last one ended, so "again" finds the second time round and not
    // the opening frame. The expected changes fall near 30, 90 and 91, which is why 100 frames are
    // enough.
    const int one = first(1, 0), two = first(2, one), again = first(0, two);
    EXPECT_NEAR(one, 30, 1) << "15 frames at 30 a second: half a second";
    EXPECT_NEAR(two - one, 60, 1) << "30 frames: a second";
    EXPECT_EQ(again - two, 1) << "a hold of 0 lasts one rendered frame; then the loop starts again";
    speed.set(2.0f);
    manager->Show();
    // At double speed the first hold takes 0.25 s, or 15 frames. This runs 13 of them and the next
    // call three more, one past the change.
    Run(0.22f);
    EXPECT_EQ(Frame(), 0);
    Run(0.05f);
    EXPECT_EQ(Frame(), 1) << "twice as fast";
    // Set without a new Show: the multiplier is read while the animation runs.
    speed.set(0.0f);
    Run(3.0f);
    EXPECT_EQ(Frame(), 1) << "frozen";
    manager->Hide();
    EXPECT_FALSE(manager->Running());
    EXPECT_FALSE(panel->active_self());
    showText.set(false);
    // Hide has already switched the panel off, so it is put back on by hand; otherwise the check
    // below would pass even if Show ignored the flag.
    panel->set_active(true);
    manager->Show();
    EXPECT_FALSE(panel->active_self()) << "no text panel when the text is off";
    EXPECT_EQ(Frame(), 0) << "Show starts at the first frame";
}

TEST(TutorialData, FramesWithoutHoldTimesOrKeysAreRefused) {
    const auto hand = eng::sprites::Hand(16, false);
    // Stands in for the sprite table: it knows one name and returns null for the rest, which makes
    // "Foot" the unknown frame.
    auto lookup = [&](const std::string& n) { return n == "Hand" ? hand : nullptr; };
    struct Case {
        const char* json;
        const char* pointer;
    } cases[] = {
        {R"({"frames": ["Hand", "Hand"], "times": [10]})", "/tutorial/times"},
        {R"({"frames": ["Hand"]})", "/tutorial/times"},
        {R"({"frames": [], "times": []})", "/tutorial/frames"},
        {R"({"frames": ["Foot"], "times": [3]})", "/tutorial/frames/0"},
        {R"({"frames": ["Hand"], "times": ["x"]})", "/tutorial/times/0"},
    };
    for (const Case& c : cases) {
        TutorialType t;
        auto r = TutorialType::FromJson(t, nlohmann::json::parse(c.json), "ui.json", "/tutorial",
                                        lookup);
        ASSERT_FALSE(r) << c.json;
        EXPECT_EQ(r.error().file, "ui.json");
        // The field is the base pointer passed in plus the path to the fault, down to the element
        // where one entry is bad.
        EXPECT_EQ(r.error().field, c.pointer) << c.json;
    }
    TutorialType ok;
    ASSERT_TRUE(TutorialType::FromJson(
        ok, nlohmann::json::parse(R"({"frames": ["Hand"], "times": [3, 4]})"), "ui.json", "",
        lookup));
    // Spare hold times are accepted: two times for one frame load, while one time for two frames
    // was refused above.
    EXPECT_EQ(ok.sprites.size(), 1u);
    // At run time an empty animation hands out nothing.
    TutorialType empty;
    eng::SpritePtr s;
    float time = 0;
    std::string text;
    EXPECT_FALSE(empty.GetSprite(s, time, text));

    // In turn: no keys, not a list, a key with a single number, and times that run backwards from
    // 1 to 0.5.
    for (const char* bad : {"[]", "{}", "[[0, 1], [0.5]]", "[[1, 0], [0.5, 1]]"}) {
        auto curve = eng::Curve::FromJson(nlohmann::json::parse(bad), "fade.json", "/transition");
        ASSERT_FALSE(curve) << bad;
        EXPECT_EQ(curve.error().file, "fade.json");
        // Only the start of the path is compared, since the error may point to a key below
        // /transition.
        EXPECT_EQ(curve.error().field.rfind("/transition", 0), 0u) << bad;
    }
    auto curve = eng::Curve::FromJson(nlohmann::json::parse("[[0, 0], [0.5, 1]]"), "f", "");
    ASSERT_TRUE(curve);
    // Keys are joined by straight lines: 0.25 is halfway to the key at 0.5. The length is the time
    // of the last key.
    EXPECT_FLOAT_EQ(curve->Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(curve->Length(), 0.5f);
}

}  // namespace
}  // namespace game
