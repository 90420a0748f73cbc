// Mixing speed: sixteen voices of the game's own effects (the scrape loop and one-shots, all
// looping so the count stays at sixteen) rendered in device-sized stereo buffers. The figure is
// seconds of audio mixed per second of wall time.
#include <string>
#include <vector>

#include "benchmarks/support/figure.h"
#include "engine/audio/audio_mixer.h"
#include "game/content/game_sounds.h"

int main() {
    std::vector<eng::ClipPtr> clips;
    eng::SoundBank bank;
    game::RegisterSounds(bank);
    for (const std::string& name : bank.names())
        for (const eng::ClipPtr& c : bank.clips(name)) clips.push_back(c);
    eng::AudioMixer mixer;
    for (int i = 0; i < 16; ++i)
        mixer.play(clips[static_cast<std::size_t>(i) % clips.size()], 0.5f, true);
    constexpr int kFrames = 512;
    std::vector<float> out(kFrames * 2);
    mixer.render(out.data(), kFrames, 2);
    mixer.collect();

    const double ns = bench::median_ns([&] { mixer.render(out.data(), kFrames, 2); }, 0.5, 200);
    benchmark::DoNotOptimize(out.data());
    const double audioSeconds = static_cast<double>(kFrames) / eng::AudioClip::kSampleRate;
    bench::figure("audio_mix_speed", audioSeconds / (ns * 1e-9), "x");
    bench::figure("audio_mix_512_frames_16_voices", ns / 1000.0, "us");
}
