/*
 * Plays the mixer through SDL's default output device, one buffer per callback on SDL's audio
 * thread. start() brings up the subsystem and then the device; stop() undoes whichever of the two
 * was reached, so failure, restart and destruction all go through it. The mixer is borrowed and
 * must outlive the running device.
 */
#include "platform/sdl_gl/sdl_audio_device.h"

#include <SDL.h>

#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace eng {

SdlAudioDevice::~SdlAudioDevice() {
    stop();
}

bool SdlAudioDevice::start(AudioMixer& mixer) {
    stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info(std::string("no sound: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioSystem::kChannels;
    want.samples = 512;  // about 11 ms a buffer
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // Set before the device opens, because the callback uses this pointer without a null check.
    mixer_ = &mixer;
    // No changes allowed: SDL converts to whatever the card wants, so the mixer's format is fixed.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log::info(std::string("no sound: ") + SDL_GetError());
        stop();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::stop() {
    if (device_ != 0) {
        // Closing waits for a running callback to return.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    mixer_ = nullptr;
}

unsigned long SdlAudioDevice::callbacks() const {
    // With no device open there is no callback thread to lock out. The count carries on across
    // restarts, as stop() leaves it alone.
    if (device_ == 0) return callbacks_;
    SDL_LockAudioDevice(device_);
    const unsigned long n = callbacks_;
    SDL_UnlockAudioDevice(device_);
    return n;
}

void SdlAudioDevice::Callback(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    // Two float channels make 8 bytes a frame, so 4096 bytes are 512 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioSystem::kChannels);
    self->mixer_->render(reinterpret_cast<float*>(stream), frames, AudioSystem::kChannels);
    ++self->callbacks_;
}

}  // namespace eng
