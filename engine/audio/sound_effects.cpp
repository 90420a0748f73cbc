/*
 * Synthesises the game's sound effects from tones and filtered noise. A recipe such as Launch or
 * Win starts from a silent buffer and adds layers to it, so overlapping layers simply sum and may
 * pass 1 until Normalise rescales the peak. Synthesise picks the recipes for an effect and wraps
 * the samples in named clips, mostly through Finish. SynthesiseEffect is the way in and keeps the
 * result in SharedAsset. Noise is drawn from generators with fixed seeds, so the recipes take no
 * outside input.
 */
#include "engine/audio/sound_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/random.h"
#include "engine/core/shared_assets.h"

namespace eng {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

Samples Silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f);
}
double At(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// Linear attack, then exponential decay with the given time constant.
double Envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    // An attack of 0 skips this division, because negative times have already returned.
    if (t < attack) return t / attack;
    // One decay time after the peak the level is 1/e, about 0.37.
    return std::exp(-(t - attack) / decay);
}

// A pitch that glides exponentially from f0 to f1 over `glide` seconds.
struct Glide {
    double f0, f1, glide;
    // Equal times give equal ratios: a glide from 170 to 480 Hz over 0.18 s passes about 286 Hz at
    // 0.09 s. Both ends must be above zero for the ratio to work.
    double at(double t) const { return t >= glide ? f1 : f0 * std::pow(f1 / f0, t / glide); }
};

// Adds a tone of the given partials (multiple, level) starting at `start` seconds.
void AddTone(Samples& out, double start, double length, Glide pitch, double attack, double decay,
             double level, std::initializer_list<std::pair<double, double>> partials,
             double vibratoHz = 0, double vibratoDepth = 0) {
    // Counted in cycles and summed sample by sample, so a changing pitch bends the wave without a
    // jump, which computing the phase as pitch times t would cause.
    double phase = 0;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    // A note running past the buffer is cut at its end. The release below is measured from this
    // clamped end, so a cut note still fades out.
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(length * kRate));
    for (std::size_t i = first; i < last; ++i) {
        const double t = At(i - first);
        double f = pitch.at(t);
        if (vibratoHz > 0) f *= 1.0 + vibratoDepth * std::sin(kTau * vibratoHz * t);
        phase += f / kRate;
        double v = 0;
        for (auto [multiple, amp] : partials) v += amp * std::sin(kTau * phase * multiple);
        // A short release at the note's end keeps it from clicking.
        const double tail = std::min(1.0, (At(last - first) - t) / 0.01);
        out[i] += static_cast<float>(level * v * Envelope(t, attack, decay) * tail);
    }
}

// RBJ band-pass (constant peak gain), retuned per sample for sweeps.
struct BandPass {
    // The last two inputs and outputs. They belong to one signal, so each noise layer needs its
    // own filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x, double hz, double q) {
        const double w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
        const double a0 = 1 + alpha;
        // The filter has no term for x1, which is kept only to become x2 on the next step.
        const double y = (alpha * x - alpha * x2 - (-2 * cw) * y1 - (1 - alpha) * y2) / a0;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// One-pole smoother: each step moves z a fixed share of the way towards the input, and a higher hz
// makes that share larger. As z carries over between steps, each signal needs its own instance.
struct LowPass {
    double z = 0;
    double step(double x, double hz) {
        const double a = 1.0 - std::exp(-kTau * hz / kRate);
        z += a * (x - z);
        return z;
    }
};

// Noise swept through a band-pass from hz0 to hz1, shaped by an envelope.
void AddSweptNoise(Samples& out, double start, double length, double hz0, double hz1, double q,
                   double attack, double decay, double level, std::uint64_t seed) {
    Random noise(seed);
    BandPass bp;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(length * kRate));
    for (std::size_t i = first; i < last; ++i) {
        const double t = At(i - first);
        // Sweeps by equal ratios, as Glide does: 350 to 2400 Hz over 0.42 s passes about 917 Hz at
        // 0.21 s.
        const double hz = hz0 * std::pow(hz1 / hz0, t / length);
        const double x = bp.step(noise.range(-1.0f, 1.0f), hz, q);
        out[i] += static_cast<float>(level * x * Envelope(t, attack, decay));
    }
}

void Normalise(Samples& s, float peak) {
    float m = 0;
    for (float x : s) m = std::max(m, std::fabs(x));
    // A silent buffer stays as it is, which also avoids dividing by zero.
    if (m <= 0) return;
    const float k = peak / m;
    for (float& x : s) x *= k;
}

// Fades the first and last milliseconds so a clip starts and ends at silence.
void FadeEdges(Samples& s, double seconds = 0.003) {
    // Half the size at most, so the two fades cannot overlap in a very short clip. With n at 0 the
    // loop, and its division by n, is skipped.
    const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Levels first and fades second, so a peak lying within the first or last 3 ms ends up below the
// requested one.
ClipPtr Finish(const char* name, Samples s, float peak = 0.9f) {
    Normalise(s, peak);
    FadeEdges(s);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = std::move(s);
    return clip;
}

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
    Random noise(0x5C2A9Eull);
    LowPass body, grain;
    BandPass hiss;
    double grainLevel = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double t = At(i);
        const double n = noise.range(-1.0f, 1.0f);
        // A low draw starts a new grain at a random level, and the factor below then halves it
        // about every 990 samples.
        if (noise.value() < 0.0009f) grainLevel = 0.6 + 0.4 * noise.value();
        grainLevel *= 0.9993;
        // Three whole cycles fit in the one-second loop, so the swell is at the same point where
        // the end meets the start.
        const double swell = 0.8 + 0.2 * std::sin(kTau * 3.0 * t);
        const double v = 0.8 * body.step(n, 700) + 0.25 * hiss.step(n, 2600, 0.9) +
                         grainLevel * grain.step(n, 1800);
        raw[i] = static_cast<float>(v * swell);
    }
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    const std::size_t x = raw.size() - n;
    Samples s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    // At i = 0 the result is raw[n], the sample that followed raw[n - 1], the last one in s.
    // Jumping back to the start therefore continues the wave, and by the end of the fade only the
    // head is left.
    for (std::size_t i = 0; i < x; ++i) {
        const double a = static_cast<double>(i) / static_cast<double>(x);
        // Equal-power cross-fade: the tail fades out over the head fading in.
        s[i] = static_cast<float>(raw[n + i] * std::cos(a * std::numbers::pi / 2) +
                                  raw[i] * std::sin(a * std::numbers::pi / 2));
    }
    Normalise(s, 0.7f);
    return s;
}

Samples Bounce(double pitch, std::uint64_t seed) {
    Samples s = Silence(0.2);
    // pitch scales both ends of the glide, so variants keep the same shape: 1.12 runs from about
    // 246 down to 101 Hz.
    AddTone(s, 0, 0.2, {220 * pitch, 90 * pitch, 0.09}, 0.002, 0.05, 1.0, {{1, 1}, {1.5, 0.15}});
    AddSweptNoise(s, 0, 0.04, 2500, 900, 0.8, 0.001, 0.008, 0.5, seed);
    return s;
}

Samples Battery() {
    Samples s = Silence(0.45);
    const auto sparkle = {std::pair{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.1}};
    // Equal start and end frequencies hold the pitch steady, whatever the glide time.
    AddTone(s, 0.00, 0.2, {1318.5, 1318.5, 1}, 0.004, 0.07, 0.8, sparkle);
    AddTone(s, 0.08, 0.37, {1975.5, 1975.5, 1}, 0.004, 0.12, 0.8, sparkle);
    return s;
}

Samples SlotClean() {
    Samples s = Silence(0.9);
    // Partials off the whole multiples give a metallic ring.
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
        // The pitch reaches 115 Hz at 0.5 s and holds there for the last 0.05 s.
        phase += Glide{70, 115, 0.5}.at(t) / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        const double env = std::min(1.0, t / 0.06) * std::min(1.0, (0.55 - t) / 0.08);
        s[i] += static_cast<float>(0.5 * lp.step(saw, 500) * env);
    }
    // Starts while the motor is still fading, at 0.03 / 0.08 or about 0.38 of its level, so there
    // is no gap before the knock.
    AddTone(s, 0.52, 0.23, {110, 55, 0.06}, 0.002, 0.05, 1.0, {{1, 1}, {2.1, 0.2}});
    AddSweptNoise(s, 0.52, 0.05, 1500, 600, 0.7, 0.001, 0.01, 0.4, 0xBA55ull);
    return s;
}

Samples Car() {
    Samples s = Silence(0.42);
    // Two short, friendly horn toots.
    for (double start : {0.0, 0.2}) {
        // Fresh filter and phases for each toot, so both begin from the same state.
        LowPass lp;
        double p1 = 0, p2 = 0;
        const std::size_t first = static_cast<std::size_t>(start * kRate);
        const std::size_t n = static_cast<std::size_t>(0.13 * kRate);
        for (std::size_t i = 0; i < n && first + i < s.size(); ++i) {
            const double t = At(i);
            p1 += 440.0 / kRate;
            p2 += 554.4 / kRate;
            // Two ramps of 0 to 1 each; subtracting 1 centres their sum on zero.
            const double saw = (p1 - std::floor(p1)) + (p2 - std::floor(p2)) - 1.0;
            // The fade reaches zero at 0.13 s, leaving a silent gap before the second toot at 0.2
            // s.
            const double env = std::min(1.0, t / 0.01) * std::min(1.0, (0.13 - t) / 0.025);
            s[first + i] += static_cast<float>(lp.step(saw, 1600) * env);
        }
    }
    return s;
}

Samples Win() {
    Samples s = Silence(1.2);
    const auto tone = {std::pair{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.08}};
    const double notes[] = {523.25, 659.25, 783.99};
    for (int k = 0; k < 3; ++k)
        AddTone(s, 0.1 * k, 0.4, {notes[k], notes[k], 1}, 0.006, 0.18, 0.6, tone);
    // Enters while earlier notes still ring. The vibrato moves the pitch by 0.4 percent, about 4
    // Hz either way.
    AddTone(s, 0.3, 0.9, {1046.5, 1046.5, 1}, 0.006, 0.4, 0.75, tone, 5.5, 0.004);
    return s;
}

Samples Lose() {
    Samples s = Silence(1.1);
    const auto tone = {std::pair{1.0, 1.0}, {2.0, 0.15}, {3.0, 0.2}};
    const double notes[] = {392.0, 370.0, 349.2};
    // Notes start 0.22 s apart but last 0.24 s, so each release overlaps the next attack. Each
    // sags by one percent, the first from 392 to about 388 Hz.
    for (int k = 0; k < 3; ++k)
        AddTone(s, 0.22 * k, 0.24, {notes[k], notes[k] * 0.99, 0.2}, 0.01, 0.3, 0.6, tone);
    // Slides down for its whole length and ends exactly with the buffer, at 1.1 s.
    AddTone(s, 0.66, 0.44, {329.6, 311.1, 0.44}, 0.01, 0.5, 0.6, tone, 5.0, 0.012);
    return s;
}

Samples Button() {
    Samples s = Silence(0.07);
    AddTone(s, 0, 0.07, {1250, 820, 0.03}, 0.001, 0.016, 1.0, {{1, 1}});
    return s;
}

}  // namespace

// These texts are also part of the cache key in SynthesiseEffect, so two effects sharing one would
// share clips.
const char* to_string(SoundEffect e) {
    switch (e) {
        case SoundEffect::Launch:
            return "launch";
        case SoundEffect::Scrape:
            return "scrape";
        case SoundEffect::Bounce:
            return "bounce";
        case SoundEffect::Battery:
            return "battery";
        case SoundEffect::SlotClean:
            return "slot_clean";
        case SoundEffect::Barrier:
            return "barrier";
        case SoundEffect::Car:
            return "car";
        case SoundEffect::Win:
            return "win";
        case SoundEffect::Lose:
            return "lose";
        case SoundEffect::Button:
            return "button";
    }
    return "?";
}

namespace {

std::vector<ClipPtr> Synthesise(SoundEffect e) {
    switch (e) {
        case SoundEffect::Launch:
            // Variants differ in sweep end and in noise seed.
            return {Finish("launch_1", Launch(2400, 0x1A1ull)),
                    Finish("launch_2", Launch(3000, 0x1A2ull))};
        case SoundEffect::Scrape: {
            // Does not go through Finish: its edge fades would put a dip to silence at every
            // repeat, and Scrape has already set the level.
            auto clip = std::make_shared<AudioClip>();
            clip->name = "scrape_loop";
            clip->samples = Scrape();
            return {clip};
        }
        case SoundEffect::Bounce:
            return {Finish("bounce_1", Bounce(0.9, 0xB1ull)),
                    Finish("bounce_2", Bounce(1.0, 0xB2ull)),
                    Finish("bounce_3", Bounce(1.12, 0xB3ull))};
        case SoundEffect::Battery:
            return {Finish("battery", Battery())};
        case SoundEffect::SlotClean:
            return {Finish("slot_clean", SlotClean())};
        case SoundEffect::Barrier:
            return {Finish("barrier", Barrier())};
        case SoundEffect::Car:
            return {Finish("car", Car(), 0.7f)};
        case SoundEffect::Win:
            return {Finish("win", Win())};
        case SoundEffect::Lose:
            return {Finish("lose", Lose())};
        case SoundEffect::Button:
            return {Finish("button", Button(), 0.6f)};
    }
    return {};
}

}  // namespace

std::vector<ClipPtr> SynthesiseEffect(SoundEffect e) {
    // Made once per process: the clips are fixed (own seeds) and only ever read.
    using Clips = const std::vector<ClipPtr>;
    const auto clips = SharedAsset<Clips>::get(std::string("sound/") + to_string(e), [e] {
        return std::make_shared<Clips>(Synthesise(e));
    });
    // Copies the vector of pointers; the samples themselves stay shared.
    return *clips;
}

}  // namespace eng
