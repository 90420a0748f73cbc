#pragma once
// A small kit for synthesising sound effects in code: tones with pitch glides and partials, swept
// noise, filters, envelopes, and the finishing that every clip gets (normalised to a peak, faded
// in and out so it starts and ends at silence). Noise takes its own seeds, so a recipe never draws
// from the game's random streams and every run makes the same samples.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng::synth {

inline constexpr double kRate = AudioClip::kSampleRate;

using Samples = std::vector<float>;

Samples Silence(double seconds);
// The time of sample i, in seconds.
double At(std::size_t i);
// Linear attack, then exponential decay with the given time constant.
double Envelope(double t, double attack, double decay);

// A pitch that glides exponentially from f0 to f1 over `glide` seconds.
struct Glide {
    double f0, f1, glide;
    double at(double t) const;
};

// Adds a tone of the given partials (multiple, level) starting at `start` seconds.
void AddTone(Samples& out, double start, double length, Glide pitch, double attack, double decay,
             double level, std::initializer_list<std::pair<double, double>> partials,
             double vibratoHz = 0, double vibratoDepth = 0);

// RBJ band-pass (constant peak gain), retuned per sample for sweeps.
struct BandPass {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x, double hz, double q);
};

struct LowPass {
    double z = 0;
    double step(double x, double hz);
};

// Noise swept through a band-pass from hz0 to hz1, shaped by an envelope.
void AddSweptNoise(Samples& out, double start, double length, double hz0, double hz1, double q,
                   double attack, double decay, double level, std::uint64_t seed);

// Scales the samples so their largest magnitude is `peak`.
void Normalise(Samples& s, float peak);
// Fades the first and last milliseconds so a clip starts and ends at silence.
void FadeEdges(Samples& s, double seconds = 0.003);
// A named clip of the samples, normalised to `peak` and faded at its edges.
ClipPtr Finish(const char* name, Samples s, float peak = 0.9f);

}  // namespace eng::synth
