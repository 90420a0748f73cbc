#pragma once
// The game's sound effects, synthesised in code at start-up (a few hundred milliseconds of audio
// each, under a second of work for all of them). Every clip is mono at the mixer's rate, peaks at
// or below 0.9, and starts and ends at silence; the scrape is a seamless loop. Synthesis uses its
// own fixed noise seeds, so it never draws from the game's random streams and every run makes the
// same clips.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

enum class SoundEffect {
    Launch,
    Scrape,  // loop
    Bounce,
    Battery,
    SlotClean,
    Barrier,
    Car,
    Win,
    Lose,
    Button,
};
inline constexpr int kSoundEffectCount = 10;

const char* to_string(SoundEffect e);

// Variants of one effect (a sound set picks among them for variety); at least one. Synthesised
// once per process and shared (engine/core/shared_assets.h): every world gets the same clips.
std::vector<ClipPtr> SynthesiseEffect(SoundEffect e);

}  // namespace eng
