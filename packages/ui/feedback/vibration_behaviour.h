#pragma once
// VibrationBehaviour: the haptic presets, one method each so that buttons and channel listeners
// can be bound to them, plus a continuous vibration. Presets play only while the player's
// vibration switch is on and log "Vibration <preset>" as a detail line (shown with --verbose); the
// continuous vibration ignores the switch (keep it off game events for that reason). Plays through
// the world's Haptics service; without one, nothing.
#include "engine/haptics/haptics.h"
#include "engine/scene/component.h"
#include "engine/shared/asset.h"

namespace game {

using VibrationPreset = eng::HapticPreset;

class VibrationBehaviour : public eng::Behaviour {
  public:
    eng::Variable<bool>* vibrationStatus = nullptr;  // the vibration switch
    float loopInstensity = 0.2f;                     // 0..1
    float loopSharpness = 0.75f;                     // 0..1
    float loopDuration = 1.0f;                       // seconds

    void Selection() { StartVibration(VibrationPreset::Selection); }
    void Success() { StartVibration(VibrationPreset::Success); }
    void Warning() { StartVibration(VibrationPreset::Warning); }
    void Failure() { StartVibration(VibrationPreset::Failure); }
    void Light() { StartVibration(VibrationPreset::LightImpact); }
    void Medium() { StartVibration(VibrationPreset::MediumImpact); }
    void Heavy() { StartVibration(VibrationPreset::HeavyImpact); }
    void Rigid() { StartVibration(VibrationPreset::RigidImpact); }
    void Soft() { StartVibration(VibrationPreset::SoftImpact); }
    void Custom(VibrationPreset preset) { StartVibration(preset); }
    void StartVibration(VibrationPreset preset);

    void StartLoop() { CustomLoop(loopInstensity, loopSharpness, loopDuration); }
    void CustomLoop(float intensity, float sharpness, float duration);
    void StopLoop();

    // Switches the haptics on globally, whatever the player's switch says.
    void on_start() override;

  private:
    eng::Haptics* haptics() const;
};

}  // namespace game
