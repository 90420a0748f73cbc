// The SDL audio backend on SDL's dummy driver (never a real card): the mixer runs on
// SDL's callback thread, a voice plays out and comes back to the main thread, and closing stops
// the callback for good. With no driver at all the device says so and the game stays silent.
#include "platform/sdl_gl/sdl_audio_device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace eng {
namespace {

TEST(SdlAudioDevice, TheMixerRunsOnTheCallbackThreadUntilStopped) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer mixer;
    SdlAudioDevice device;
    if (!device.start(mixer)) GTEST_SKIP() << "no SDL audio driver here";
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(2400, 0.2f);  // 50 ms
    std::weak_ptr<const AudioClip> watch = clip;
    const VoiceId v = mixer.play(std::move(clip), 1.0f, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.playing(v) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.collect();
    }
    EXPECT_FALSE(mixer.playing(v));
    EXPECT_TRUE(watch.expired());
    EXPECT_GT(device.callbacks(), 0u);
    device.stop();
    EXPECT_FALSE(device.running());
    const unsigned long after = device.callbacks();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(device.callbacks(), after);
}

TEST(SdlAudioDevice, NoDriverMeansSilenceAndOneLine) {
    const char* previous = getenv("SDL_AUDIODRIVER");
    const std::string keep = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioMixer mixer;
    SdlAudioDevice device;
    log::Capture capture;
    EXPECT_FALSE(device.start(mixer));
    EXPECT_FALSE(device.running());
    EXPECT_EQ(capture.infos().size(), 1u);
    EXPECT_TRUE(capture.contains("no sound"));
    if (previous)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace eng
