/*
 * Builds mono clips by mixing into a buffer of float samples. Silence sizes the buffer, AddTone
 * and AddSweptNoise then add layers onto whatever it already holds, and Finish scales, fades and
 * wraps the result as a shared clip. Layers can overlap and be added in any order, since each only
 * sums into the samples, but none can lengthen the buffer. Filter state lives in a BandPass or
 * LowPass object, so each independent signal needs its own.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/random.h"

namespace eng::synth {

namespace {
constexpr double kTau = 2.0 * std::numbers::pi;
}  // namespace

Samples Silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f);
}
double At(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// Linear attack, then exponential decay with the given time constant.
double Envelope(double t, double attack, double decay) {
    // An attack of 0 is allowed: the ramp's division is then never reached and the decay starts
    // from 1 at once.
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double Glide::at(double t) const {
    // Equal times multiply the pitch by equal ratios: from 800 to 200 over 0.1 s, the value at
    // 0.05 s is 400. Both frequencies must be nonzero and of the same sign; a glide of 0 gives f1
    // without dividing.
    return t >= glide ? f1 : f0 * std::pow(f1 / f0, t / glide);
}

// Adds a tone of the given partials (multiple, level) starting at `start` seconds.
void AddTone(Samples& out, double start, double length, Glide pitch, double attack, double decay,
             double level, std::initializer_list<std::pair<double, double>> partials,
             double vibratoHz, double vibratoDepth) {
    double phase = 0;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    // A note running past the buffer's end is cut there, and one starting beyond it adds nothing.
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(length * kRate));
    for (std::size_t i = first; i < last; ++i) {
        const double t = At(i - first);
        double f = pitch.at(t);
        if (vibratoHz > 0) f *= 1.0 + vibratoDepth * std::sin(kTau * vibratoHz * t);
        // Phase is accumulated in cycles, not computed as f times t, so a gliding or wavering
        // pitch leaves no jumps in the wave.
        phase += f / kRate;
        double v = 0;
        for (auto [multiple, amp] : partials) v += amp * std::sin(kTau * phase * multiple);
        // A short release at the note's end keeps it from clicking.
        const double tail = std::min(1.0, (At(last - first) - t) / 0.01);
        out[i] += static_cast<float>(level * v * Envelope(t, attack, decay) * tail);
    }
}

// Coefficients are recomputed for each sample, while the last two inputs and outputs carry over,
// so the centre can move during a sweep. q must be above 0.
double BandPass::step(double x, double hz, double q) {
    const double w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    const double a0 = 1 + alpha;
    const double y = (alpha * x - alpha * x2 - (-2 * cw) * y1 - (1 - alpha) * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

double LowPass::step(double x, double hz) {
    const double a = 1.0 - std::exp(-kTau * hz / kRate);
    z += a * (x - z);
    return z;
}

// Noise swept through a band-pass from hz0 to hz1, shaped by an envelope.
void AddSweptNoise(Samples& out, double start, double length, double hz0, double hz1, double q,
                   double attack, double decay, double level, std::uint64_t seed) {
    Random noise(seed);
    BandPass bp;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(length * kRate));
    for (std::size_t i = first; i < last; ++i) {
        const double t = At(i - first);
        const double hz = hz0 * std::pow(hz1 / hz0, t / length);
        const double x = bp.step(noise.range(-1.0f, 1.0f), hz, q);
        out[i] += static_cast<float>(level * x * Envelope(t, attack, decay));
    }
}

void Normalise(Samples& s, float peak) {
    float m = 0;
    for (float x : s) m = std::max(m, std::fabs(x));
    // An all-zero or empty clip has no peak to scale by and stays as it is.
    if (m <= 0) return;
    const float k = peak / m;
    for (float& x : s) x *= k;
}

// Fades the first and last milliseconds so a clip starts and ends at silence.
void FadeEdges(Samples& s, double seconds) {
    // Capping at half the length keeps the two fades from overlapping in a very short clip.
    const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Fading comes after scaling, so a peak inside the faded edges ends up below `peak`.
ClipPtr Finish(const char* name, Samples s, float peak) {
    Normalise(s, peak);
    FadeEdges(s);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = std::move(s);
    return clip;
}

}  // namespace eng::synth
