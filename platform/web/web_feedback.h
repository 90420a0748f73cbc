#pragma once
// Sound and vibration through the browser: the mixer feeds a Web Audio node, and haptic requests
// become the vibration call where the browser has one (nowhere else does anything vibrate).
#include "engine/audio/audio_device.h"
#include "engine/haptics/haptics.h"

namespace eng {

class WebAudioDevice final : public AudioDevice {
  public:
    // Browsers start audio only after a gesture: the page resumes it on the first touch.
    bool start(AudioMixer& mixer) override;
    void stop() override;
};

// Passes every request to the next backend (the trace's recorder), then vibrates.
class WebHaptics final : public HapticsBackend {
  public:
    HapticsBackend* next = nullptr;
    void submit(const HapticRequest& request) override;
    // The vibration pattern of a preset, in milliseconds (on, off, on...).
    static int pattern(HapticPreset preset, int out[4]);
};

}  // namespace eng
