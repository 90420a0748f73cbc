// The game's sound cues: what plays and is felt at each moment of play. A new cue is one row here
// (its sound registered in game/content/game_sounds); the rows of one moment play in this order.
#include "app/main_scene/game_feedback.h"
#include "game/content/game_sounds.h"

namespace plow {

namespace {
using eng::HapticPreset;

constexpr CueEntry kGameCues[] = {
    {"launch", game::sound::Launch, "LaunchSound", true, 0.8f, HapticPreset::MediumImpact,
     Moment::Launch},
    // The one looping cue: the plough scraping snow while the robot slides.
    {"scrape", game::sound::Scrape, "ScrapeSound", false, 0.45f, HapticPreset::None,
     Moment::Launch},
    // Felt by how hard the robot hit (GameFeedback::Bounce).
    {"bounce", game::sound::Bounce, "BounceSound", true, 0.7f, HapticPreset::None, Moment::Bounce},
    {"battery", game::sound::Battery, "BatterySound", true, 0.7f, HapticPreset::SoftImpact,
     Moment::Recharge},
    {"slot_clean", game::sound::SlotClean, "SlotCleanSound", true, 0.75f, HapticPreset::Success,
     Moment::SlotClean},
    {"barrier", game::sound::Barrier, "BarrierSound", true, 0.7f, HapticPreset::HeavyImpact,
     Moment::Barrier},
    {"car", game::sound::Car, "CarSound", true, 0.55f, HapticPreset::LightImpact,
     Moment::CarSetOff},
    {"win", game::sound::Win, "WinSound", true, 0.8f, HapticPreset::Success, Moment::Win},
    {"lose", game::sound::Lose, "LoseSound", true, 0.7f, HapticPreset::Failure, Moment::Lose},
    {"button", game::sound::Button, "ButtonSound", true, 0.6f, HapticPreset::Selection,
     Moment::Button},
};
}  // namespace

std::span<const CueEntry> GameCues() {
    return kGameCues;
}

}  // namespace plow
