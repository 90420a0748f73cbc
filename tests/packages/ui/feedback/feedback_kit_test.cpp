// The kit's sound and haptics components against the player's switches, and the sound set's
// checks and random pick.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "packages/ui/feedback/audio_behaviour.h"
#include "packages/ui/feedback/sound_set.h"
#include "packages/ui/feedback/vibration_behaviour.h"

namespace game {
namespace {

// The samples are a non-empty constant block because MakeSoundSet refuses a clip without samples;
// the name is what the tests compare to tell which clip was picked or is loaded in the source.
eng::ClipPtr Clip(const char* name) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->samples.assign(48000, 0.1f);
    return c;
}

// One object carries the source and both behaviours, and each behaviour reads its own switch
// variable from the database. Haptic calls end in the recorder, so a test reads back the exact
// requests instead of needing a device. Members initialise in the order they are declared:
// recorder has to precede haptics, and db has to precede the two switches created from it.
struct Kit : ::testing::Test {
    eng::World world;
    eng::AudioSystem audio;
    eng::RecordingHaptics recorder;
    eng::Haptics haptics{&recorder};
    eng::AssetDatabase db;
    eng::Variable<bool>* soundOn = db.get_or_create<eng::Variable<bool>>("AudioStatus", true);
    eng::Variable<bool>* vibrationOn =
        db.get_or_create<eng::Variable<bool>>("VibrationStatus", true);
    eng::AudioSource* source = nullptr;
    AudioBehaviour* player = nullptr;
    VibrationBehaviour* vibration = nullptr;

    void SetUp() override {
        audio.attach_to(world);
        world.services().set(&haptics);
        eng::GameObject& o = world.scene().create("feedback");
        source = &o.add_component<eng::AudioSource>();
        player = &o.add_component<AudioBehaviour>();
        player->audioStatus = soundOn;
        player->audioSource = source;
        vibration = &o.add_component<VibrationBehaviour>();
        vibration->vibrationStatus = vibrationOn;
    }
    // Builds through the same checks the refusal test exercises. A function that returns a value
    // can't use ASSERT, so a refused set is reported by EXPECT and comes back as null.
    SoundSet* Set(const char* name, std::vector<eng::ClipPtr> clips, bool oneShot, float volume) {
        auto r = MakeSoundSet(db, {name, std::move(clips), oneShot, volume});
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : nullptr;
    }
    void Frame() { world.frame(1.0f / 60); }
};

TEST_F(Kit, PresetsFollowTheVibrationSwitchAndLogTheirNameTheLoopDoesNot) {
    vibrationOn->set(false);
    {
        eng::log::Capture log;
        vibration->Light();
        EXPECT_TRUE(recorder.requests.empty());
        EXPECT_TRUE(log.infos().empty());
    }
    // The player switch is still off here, so two recorded requests mean that neither end of the
    // loop consults it.
    vibration->StartLoop();
    vibration->StopLoop();
    ASSERT_EQ(recorder.requests.size(), 2u);
    EXPECT_EQ(recorder.requests[0],
              (eng::HapticRequest{eng::HapticRequest::Kind::Continuous, eng::HapticPreset::None,
                                  13107, 49151, 1000}));
    EXPECT_EQ(recorder.requests[1].kind, eng::HapticRequest::Kind::StopContinuous);

    vibrationOn->set(true);
    // Cleared so that the count of nine below covers the preset methods alone, without the loop's
    // two requests.
    recorder.requests.clear();
    using Method = void (VibrationBehaviour::*)();
    const std::pair<Method, eng::HapticPreset> methods[] = {
        {&VibrationBehaviour::Selection, eng::HapticPreset::Selection},
        {&VibrationBehaviour::Success, eng::HapticPreset::Success},
        {&VibrationBehaviour::Warning, eng::HapticPreset::Warning},
        {&VibrationBehaviour::Failure, eng::HapticPreset::Failure},
        {&VibrationBehaviour::Light, eng::HapticPreset::LightImpact},
        {&VibrationBehaviour::Medium, eng::HapticPreset::MediumImpact},
        {&VibrationBehaviour::Heavy, eng::HapticPreset::HeavyImpact},
        {&VibrationBehaviour::Rigid, eng::HapticPreset::RigidImpact},
        {&VibrationBehaviour::Soft, eng::HapticPreset::SoftImpact},
    };
    VibrationBehaviour& v = *vibration;
    for (auto [method, preset] : methods) {
        // A fresh capture each round holds just this call's line, so the comparison also catches a
        // method that logs twice.
        eng::log::Capture log;
        (v.*method)();
        ASSERT_FALSE(recorder.requests.empty());
        EXPECT_EQ(recorder.requests.back().preset, preset);
        EXPECT_EQ(log.infos(),
                  std::vector<std::string>{std::string("Vibration ") + eng::to_string(preset)});
    }
    // Looking at the last request alone would miss a method that sends two; nine methods must add
    // up to nine requests.
    EXPECT_EQ(recorder.requests.size(), 9u);
    vibration->Custom(eng::HapticPreset::Warning);
    EXPECT_EQ(recorder.requests.back().preset, eng::HapticPreset::Warning);
}

TEST_F(Kit, StartingSwitchesTheHapticsOnWhateverThePlayerSwitchSays) {
    // Both are off before the first frame, so the only thing that can turn the service back on is
    // the component's start, which that frame runs.
    haptics.set_active(false);
    vibrationOn->set(false);
    Frame();
    EXPECT_TRUE(haptics.active());
}

TEST_F(Kit, NothingSoundsWhileTheSwitchIsOffAndNothingIsQueued) {
    SoundSet* once = Set("once", {Clip("a")}, true, 1.0f);
    SoundSet* own = Set("own", {Clip("b")}, false, 1.0f);
    // Both kinds of set are requested while off, and the switch comes back on before any frame
    // runs. A request that had been kept would start in that frame; a started count of 0 shows it
    // was dropped.
    soundOn->set(false);
    player->PlaySound(once);
    player->PlaySound(own);
    soundOn->set(true);
    Frame();
    EXPECT_EQ(audio.mixer().started(), 0u);
    EXPECT_EQ(source->voices(), 0);
}

TEST_F(Kit, OneShotsLayerAndAnOwnSetReplacesTheLastKeepingItsVolume) {
    SoundSet* once = Set("once", {Clip("a")}, true, 0.5f);
    player->PlaySound(once);
    player->PlaySound(once);
    Frame();
    EXPECT_EQ(source->voices(), 2);

    SoundSet* first = Set("first", {Clip("b")}, false, 0.3f);
    SoundSet* second = Set("second", {Clip("c")}, false, 0.6f);
    player->PlaySound(first);
    Frame();
    player->PlaySound(second);
    Frame();
    // Had the first set kept sounding there would be four voices.
    EXPECT_EQ(source->voices(), 3);  // two one-shots and the second set
    EXPECT_EQ(source->clip->name, "c");
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    EXPECT_FLOAT_EQ(once->volume, 0.5f);  // a one-shot leaves the source's volume alone
}

TEST_F(Kit, EmptyOrBrokenSetsAreRefusedWithOneErrorNamingTheSetAndField) {
    struct Case {
        SoundSetDefinition d;
        const char* message;
    };
    // Each row breaks one rule, and the message carries the position of the bad clip: Bounce has a
    // good clip at 0 and a null at 1, hence soundsElements/1.
    const Case cases[] = {
        {{"Launch", {}, true, 1.0f},
         "sound set \"Launch\": soundsElements: expected at least one clip"},
        {{"Bounce", {Clip("a"), nullptr}, true, 1.0f},
         "sound set \"Bounce\": soundsElements/1: expected a clip with samples"},
        {{"Win", {std::make_shared<eng::AudioClip>()}, true, 1.0f},
         "sound set \"Win\": soundsElements/0: expected a clip with samples"},
        {{"Lose", {Clip("a")}, true, 1.5f},
         "sound set \"Lose\": volume: expected a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        auto r = MakeSoundSet(db, c.d);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), c.message);
        // A refused definition must not leave a half-made set behind under its name.
        EXPECT_FALSE(db.contains(c.d.name));
    }
    // A set emptied behind the check's back plays nothing rather than reading past its end.
    SoundSet* hollow = db.get_or_create<SoundSet>("hollow");
    EXPECT_EQ(hollow->GetSound(), nullptr);
    player->PlaySound(hollow);
    player->PlaySound(nullptr);
    EXPECT_EQ(audio.mixer().started(), 0u);
}

TEST_F(Kit, PicksComeFromTheCosmeticStreamAndNeverTouchTheGameplayOne) {
    SoundSet* single = Set("single", {Clip("only")}, true, 1.0f);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(single->GetSound()->name, "only");

    SoundSet* three = Set("three", {Clip("a"), Clip("b"), Clip("c")}, true, 1.0f);
    // A copy of the generator's state, not a reference, so it stays where the stream stood before
    // the picks.
    const eng::Random gameplayBefore = eng::Random::gameplay();
    // Reseeding at the start of each run makes two runs of 60 picks equal only if the cosmetic
    // stream alone decides them. One-letter clip names let the string be searched for each clip.
    auto picks = [&] {
        eng::Random::cosmetic().reseed(77);
        std::string s;
        for (int i = 0; i < 60; ++i) s += three->GetSound()->name;
        return s;
    };
    const std::string first = picks();
    EXPECT_EQ(picks(), first);
    for (const char* c : {"a", "b", "c"}) EXPECT_NE(first.find(c), std::string::npos);
    // Drawing from copies leaves the shared stream where it was. Equal next values mean no pick
    // advanced it.
    eng::Random after = eng::Random::gameplay(), before = gameplayBefore;
    EXPECT_EQ(after.next_u64(), before.next_u64());
}

}  // namespace
}  // namespace game
