#pragma once
// The sound card through SDL2's audio: 48 kHz stereo float, the mixer rendering on SDL's audio
// callback thread. When SDL has no audio driver or no device opens, start() logs one information
// line and returns false, and the game stays silent.
#include <SDL_audio.h>

#include "engine/audio/audio_device.h"

namespace eng {

class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool start(AudioMixer& mixer) override;
    void stop() override;
    bool running() const { return device_ != 0; }
    // Times the callback has run (tests see the device's thread at work).
    unsigned long callbacks() const;

  private:
    static void Callback(void* self, Uint8* stream, int bytes);
    AudioMixer* mixer_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    unsigned long callbacks_ = 0;  // written on the callback thread, read under SDL's device lock
};

}  // namespace eng
