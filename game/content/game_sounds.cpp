/*
 * Synthesises the game's sounds from tones, swept noise and filtered saw waves, and adds a recipe
 * for each to the sound bank. The one-shot sounds start from a silent buffer of fixed length and
 * mix layers into it at offsets in seconds, with each offset plus its length kept inside the
 * buffer. The scrape instead fills a longer buffer and folds the surplus back to close its loop.
 * Noise seeds are constants, so the clips do not depend on when they are built.
 */
#include "game/content/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/audio/synth.h"
#include "engine/core/random.h"

namespace game {

namespace {

using namespace eng::synth;
using eng::ClipPtr;
using eng::Random;

constexpr double kTau = 2.0 * std::numbers::pi;

// Noise sweeping up from 350 to sweepTo over a rising tone. The tone is the same in each variant;
// only the end of the sweep and the noise itself differ.
Samples Launch(double sweepTo, std::uint64_t seed) {
    Samples s = Silence(0.42);
    AddSweptNoise(s, 0, 0.42, 350, sweepTo, 1.4, 0.04, 0.11, 1.0, seed);
    AddTone(s, 0, 0.3, {170, 480, 0.18}, 0.004, 0.08, 0.45, {{1, 1}, {2, 0.2}});
    return s;
}

// Crunching snow: low-passed noise with a slow swell and random grains, made loopable by
// cross-fading an extra tail into its head.
Samples Scrape() {
    const double length = 1.0, overlap = 0.12;
    Samples raw = Silence(length + overlap);
    // One generator feeds the noise, the chance of a grain and the grain's strength, so adding or
    // reordering draws changes the whole clip.
    Random noise(0x5C2A9Eull);
    LowPass body, grain;
    BandPass hiss;
    double grainLevel = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double t = At(i);
        const double n = noise.range(-1.0f, 1.0f);
        // A new grain replaces the level instead of adding to it, so grains close together cannot
        // pile up. The decay below halves the level in about 990 samples.
        if (noise.value() < 0.0009f) grainLevel = 0.6 + 0.4 * noise.value();
        grainLevel *= 0.9993;
        // Three whole cycles fit the 1.0 s loop, so the swell has the same phase in the extra tail
        // as in the head it is faded into.
        const double swell = 0.8 + 0.2 * std::sin(kTau * 3.0 * t);
        const double v = 0.8 * body.step(n, 700) + 0.25 * hiss.step(n, 2600, 0.9) +
                         grainLevel * grain.step(n, 1800);
        raw[i] = static_cast<float>(v * swell);
    }
    // The first n samples are the loop and the x after them, 0.12 s, are the tail.
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    const std::size_t x = raw.size() - n;
    Samples s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    // At i = 0 the output is raw[n] alone, the sample that follows raw[n - 1], which ends the
    // loop; the wrap therefore runs on without a click. By the end of the fade the head has taken
    // over and meets raw[x].
    for (std::size_t i = 0; i < x; ++i) {
        const double a = static_cast<double>(i) / static_cast<double>(x);
        // Equal-power cross-fade: the tail fades out over the head fading in.
        s[i] = static_cast<float>(raw[n + i] * std::cos(a * std::numbers::pi / 2) +
                                  raw[i] * std::sin(a * std::numbers::pi / 2));
    }
    Normalise(s, 0.7f);
    return s;
}

// The pitch scales only the tone, so 0.9 makes it fall from 198 to 81, while the short noise click
// keeps its own range.
Samples Bounce(double pitch, std::uint64_t seed) {
    Samples s = Silence(0.2);
    AddTone(s, 0, 0.2, {220 * pitch, 90 * pitch, 0.09}, 0.002, 0.05, 1.0, {{1, 1}, {1.5, 0.15}});
    AddSweptNoise(s, 0, 0.04, 2500, 900, 0.8, 0.001, 0.008, 0.5, seed);
    return s;
}

// Two steady notes, the second about a fifth higher and starting before the first has ended.
Samples Battery() {
    Samples s = Silence(0.45);
    const auto sparkle = {std::pair{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.1}};
    AddTone(s, 0.00, 0.2, {1318.5, 1318.5, 1}, 0.004, 0.07, 0.8, sparkle);
    AddTone(s, 0.08, 0.37, {1975.5, 1975.5, 1}, 0.004, 0.12, 0.8, sparkle);
    return s;
}

Samples SlotClean() {
    Samples s = Silence(0.9);
    // The upper partials are not whole multiples of the note, which gives the ring of struck
    // metal.
    const auto bell = {std::pair{1.0, 1.0}, {2.76, 0.35}, {5.4, 0.12}};
    AddTone(s, 0.00, 0.7, {1046.5, 1046.5, 1}, 0.003, 0.22, 0.7, bell);
    AddTone(s, 0.09, 0.8, {1568.0, 1568.0, 1}, 0.003, 0.3, 0.7, bell);
    return s;
}

Samples Barrier() {
    Samples s = Silence(0.75);
    // A motor winding up, then the arm knocking home.
    LowPass lp;
    double phase = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.55 * kRate); ++i) {
        const double t = At(i);
        // Adding up frequency over rate, instead of multiplying frequency by time, keeps the wave
        // continuous while the pitch glides.
        phase += Glide{70, 115, 0.5}.at(t) / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        // Rises over the first 0.06 s and falls over the last 0.08 s. The knock at 0.52 s lands
        // while the motor is still fading.
        const double env = std::min(1.0, t / 0.06) * std::min(1.0, (0.55 - t) / 0.08);
        s[i] += static_cast<float>(0.5 * lp.step(saw, 500) * env);
    }
    AddTone(s, 0.52, 0.23, {110, 55, 0.06}, 0.002, 0.05, 1.0, {{1, 1}, {2.1, 0.2}});
    AddSweptNoise(s, 0.52, 0.05, 1500, 600, 0.7, 0.001, 0.01, 0.4, 0xBA55ull);
    return s;
}

Samples Car() {
    Samples s = Silence(0.42);
    // Two short, friendly horn toots.
    for (double start : {0.0, 0.2}) {
        // Filter and phases start afresh for each toot, so both toots sound alike.
        LowPass lp;
        double p1 = 0, p2 = 0;
        const std::size_t first = static_cast<std::size_t>(start * kRate);
        const std::size_t n = static_cast<std::size_t>(0.13 * kRate);
        for (std::size_t i = 0; i < n && first + i < s.size(); ++i) {
            const double t = At(i);
            p1 += 440.0 / kRate;
            p2 += 554.4 / kRate;
            // Two saws of 0..1 each, less 1, give a sum between -1 and 1.
            const double saw = (p1 - std::floor(p1)) + (p2 - std::floor(p2)) - 1.0;
            const double env = std::min(1.0, t / 0.01) * std::min(1.0, (0.13 - t) / 0.025);
            s[first + i] += static_cast<float>(lp.step(saw, 1600) * env);
        }
    }
    return s;
}

// A rising major chord: three notes 0.1 s apart, each 0.4 s long, still partly sounding when the
// long top note enters at 0.3 s.
Samples Win() {
    Samples s = Silence(1.2);
    const auto tone = {std::pair{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.08}};
    const double notes[] = {523.25, 659.25, 783.99};
    for (int k = 0; k < 3; ++k)
        AddTone(s, 0.1 * k, 0.4, {notes[k], notes[k], 1}, 0.006, 0.18, 0.6, tone);
    AddTone(s, 0.3, 0.9, {1046.5, 1046.5, 1}, 0.006, 0.4, 0.75, tone, 5.5, 0.004);
    return s;
}

// Four notes stepping down by semitones; the last slides a further semitone as it fades and ends
// with the buffer at 1.1 s.
Samples Lose() {
    Samples s = Silence(1.1);
    const auto tone = {std::pair{1.0, 1.0}, {2.0, 0.15}, {3.0, 0.2}};
    const double notes[] = {392.0, 370.0, 349.2};
    for (int k = 0; k < 3; ++k)
        AddTone(s, 0.22 * k, 0.24, {notes[k], notes[k] * 0.99, 0.2}, 0.01, 0.3, 0.6, tone);
    AddTone(s, 0.66, 0.44, {329.6, 311.1, 0.44}, 0.01, 0.5, 0.6, tone, 5.0, 0.012);
    return s;
}

Samples Button() {
    Samples s = Silence(0.07);
    AddTone(s, 0, 0.07, {1250, 820, 0.03}, 0.001, 0.016, 1.0, {{1, 1}});
    return s;
}

}  // namespace

void RegisterSounds(eng::SoundBank& bank) {
    bank.add(sound::Launch, [] {
        return std::vector<ClipPtr>{Finish("launch_1", Launch(2400, 0x1A1ull)),
                                    Finish("launch_2", Launch(3000, 0x1A2ull))};
    });
    bank.add(sound::Scrape, [] {
        // Built without Finish: Scrape has already set the peak, and the ends must stay as they
        // are for the loop to join.
        auto clip = std::make_shared<eng::AudioClip>();
        clip->name = "scrape_loop";
        clip->samples = Scrape();
        return std::vector<ClipPtr>{clip};
    });
    bank.add(sound::Bounce, [] {
        return std::vector<ClipPtr>{Finish("bounce_1", Bounce(0.9, 0xB1ull)),
                                    Finish("bounce_2", Bounce(1.0, 0xB2ull)),
                                    Finish("bounce_3", Bounce(1.12, 0xB3ull))};
    });
    bank.add(sound::Battery, [] { return std::vector<ClipPtr>{Finish("battery", Battery())}; });
    bank.add(sound::SlotClean,
             [] { return std::vector<ClipPtr>{Finish("slot_clean", SlotClean())}; });
    bank.add(sound::Barrier, [] { return std::vector<ClipPtr>{Finish("barrier", Barrier())}; });
    bank.add(sound::Car, [] { return std::vector<ClipPtr>{Finish("car", Car(), 0.7f)}; });
    bank.add(sound::Win, [] { return std::vector<ClipPtr>{Finish("win", Win())}; });
    bank.add(sound::Lose, [] { return std::vector<ClipPtr>{Finish("lose", Lose())}; });
    bank.add(sound::Button, [] { return std::vector<ClipPtr>{Finish("button", Button(), 0.6f)}; });
}

}  // namespace game
