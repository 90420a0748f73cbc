// Sources in a world with the silent audio system: voices start, layer, restart and end on the
// frame clock, and a source that goes away takes its voices with it.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

ClipPtr Clip(double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->samples.assign(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.1f);
    return c;
}

struct AudioWorld : ::testing::Test {
    World world;
    AudioSystem audio;
    AudioSource* source = nullptr;
    void SetUp() override {
        audio.attach_to(world);
        source = &world.scene().create("speaker").add_component<AudioSource>();
    }
    void Frames(int n) { world.run_frames(n, 1.0f / 60); }
};

TEST_F(AudioWorld, TheOwnClipRestartsWhileOneShotsLayerOverIt) {
    source->clip = Clip(1.0);
    source->Play();
    source->Play();  // restarts: still one voice
    source->PlayOneShot(Clip(1.0), 0.5f);
    source->PlayOneShot(Clip(1.0), 2.0f);  // layered, not replacing
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->voices(), 3);
    EXPECT_EQ(audio.mixer().live_voices(), 3);
    source->Stop();
    Frames(1);
    EXPECT_EQ(audio.mixer().live_voices(), 0);
}

TEST_F(AudioWorld, WithoutADeviceVoicesEndOnTheFrameClock) {
    source->clip = Clip(0.1);  // six frames at 60 per second
    source->Play();
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    // A looping own clip keeps going.
    source->loop = true;
    source->Play();
    Frames(30);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioWorld, VolumeIsClampedAndDestroyingTheSourceStopsItsVoices) {
    for (auto [in, out] : {std::pair{0.4f, 0.4f}, {-3.0f, 0.0f}, {5.0f, 1.0f}}) {
        source->set_volume(in);
        EXPECT_EQ(source->volume(), out);
    }
    source->clip = Clip(2.0);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Clip(2.0));
    Frames(1);
    EXPECT_EQ(audio.mixer().live_voices(), 2);
    world.scene().destroy(source->game_object());
    Frames(2);
    EXPECT_EQ(audio.mixer().live_voices(), 0);
}

TEST(AudioSourceAlone, WithoutAnAudioSystemNothingPlaysAndNothingFails) {
    World world;
    auto& s = world.scene().create("speaker").add_component<AudioSource>();
    s.clip = Clip(0.1);
    s.Play();
    s.PlayOneShot(s.clip);
    EXPECT_FALSE(s.isPlaying());
    world.run_frames(2, 1.0f / 60);
}

}  // namespace
}  // namespace eng
