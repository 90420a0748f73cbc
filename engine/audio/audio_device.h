#pragma once
// The sound card behind an engine interface. A device pulls mixed samples from the mixer on its
// own thread (the audio callback). The SDL backend lives in platform/sdl_gl; without one, or
// when it fails to open, the audio system stays silent and renders in step with the frames.
namespace eng {

class AudioMixer;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Starts calling mixer.render() from the device's thread. False when there is no usable
    // device (the reason is logged once by the device).
    virtual bool start(AudioMixer& mixer) = 0;
    // Stops the callback; when it returns, render() is no longer running and will not run again.
    virtual void stop() = 0;
};

}  // namespace eng
