#pragma once
// The game's sounds, synthesised in code (a few hundred milliseconds of audio each, under a second
// of work for all of them) and registered with the engine's sound bank at start. Every clip is mono
// at the mixer's rate, peaks at or below 0.9, and starts and ends at silence; the scrape is a
// seamless loop. A new sound is one more name here and one more add() with its recipe in the
// source.
#include "engine/audio/sound_bank.h"

namespace game {

namespace sound {
inline constexpr const char* Launch = "launch";
inline constexpr const char* Scrape = "scrape";  // loop
inline constexpr const char* Bounce = "bounce";
inline constexpr const char* Battery = "battery";
inline constexpr const char* SlotClean = "slot_clean";
inline constexpr const char* Barrier = "barrier";
inline constexpr const char* Car = "car";
inline constexpr const char* Win = "win";
inline constexpr const char* Lose = "lose";
inline constexpr const char* Button = "button";
}  // namespace sound

void RegisterSounds(eng::SoundBank& bank);

}  // namespace game
