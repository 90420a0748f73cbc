#pragma once
// The audio service of a world: the mixer and the device that plays it. Components find it in the
// world's services (AudioSource). Main thread only; the device's callback is the one other thread
// that touches the mixer.
//
// Without a device (headless runs, tests, a machine with no sound card) it is silent: each frame
// it moves the voices on by the frame's real time without mixing them, so voices start, play and
// end on the same clock as with a device, and nothing waits or piles up.
#include "engine/audio/audio_mixer.h"
#include "engine/time/services.h"

namespace eng {

class AudioDevice;
class World;

class AudioSystem : public FrameStartHook {
  public:
    static constexpr int kChannels = 2;

    AudioSystem() = default;
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Registers as the world's audio service and frame hook.
    void attach_to(World& world);
    void detach();

    // Hands the mixer to a device. False (and still silent) when the device could not start.
    // The device must outlive the system or be detached first (use_device(nullptr)).
    bool use_device(AudioDevice* device);
    bool has_device() const { return device_ != nullptr; }

    AudioMixer& mixer() { return mixer_; }

    // Collects finished voices; renders silently when there is no device.
    void on_frame_start() override;

  private:
    AudioMixer mixer_;
    World* world_ = nullptr;
    AudioDevice* device_ = nullptr;
    static constexpr int kSilentPiece = 1024;  // sample frames moved on at a time when silent
    double owed_frames_ = 0;  // silent playing: sample frames due but not yet played
};

}  // namespace eng
