/*
 * Looks the haptics service up on every call and forwards presets and the continuous vibration to
 * it, doing nothing when the world has none.
 */
#include "packages/ui/feedback/vibration_behaviour.h"

#include <string>

#include "engine/core/log.h"
#include "engine/world/world.h"

namespace game {

eng::Haptics* VibrationBehaviour::haptics() const {
    return world().services().get<eng::Haptics>();
}

void VibrationBehaviour::on_start() {
    if (eng::Haptics* h = haptics()) h->set_active(true);
}

void VibrationBehaviour::StartVibration(VibrationPreset preset) {
    if (!vibrationStatus || !vibrationStatus->get()) return;
    if (eng::Haptics* h = haptics()) h->play(preset);
    // Logged whenever the switch is on, even when there was no haptics service to play the preset.
    eng::log::detail(std::string("Vibration ") + eng::to_string(preset));
}

void VibrationBehaviour::CustomLoop(float intensity, float sharpness, float duration) {
    if (eng::Haptics* h = haptics())
        h->play_continuous(intensity, sharpness, duration, VibrationPreset::None);
}

void VibrationBehaviour::StopLoop() {
    if (eng::Haptics* h = haptics()) h->stop_continuous();
}

}  // namespace game
