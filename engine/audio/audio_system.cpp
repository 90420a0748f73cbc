/*
 * Connects the mixer to a world and to a device. At each frame start it collects finished voices
 * and, when no device plays them, moves the rest on by the frame's time.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/world/world.h"

namespace eng {

AudioSystem::~AudioSystem() {
    use_device(nullptr);
    detach();
}

void AudioSystem::attach_to(World& world) {
    detach();
    world_ = &world;
    world.add_frame_start_hook(this);
    world.services().set(this);
}

void AudioSystem::detach() {
    if (!world_) return;
    world_->remove_frame_start_hook(this);
    // Another system may have registered since, and its entry must stay.
    if (world_->services().get<AudioSystem>() == this) world_->services().set<AudioSystem>(nullptr);
    world_ = nullptr;
}

bool AudioSystem::use_device(AudioDevice* device) {
    if (device_) device_->stop();
    device_ = nullptr;
    if (device && device->start(mixer_)) device_ = device;
    return device_ != nullptr;
}

void AudioSystem::on_frame_start() {
    mixer_.collect();
    if (device_ || !world_) return;
    if (mixer_.live_voices() == 0) {
        owed_frames_ = 0;
        return;
    }
    // Play on what this frame's real time would have played, without mixing what no one hears.
    owed_frames_ += static_cast<double>(world_->time().unscaled_delta) * AudioClip::kSampleRate;
    // The fraction is carried over: 2500.5 owed frames play as 1024, 1024 and 452, and 0.5 waits
    // for the next frame.
    while (owed_frames_ >= 1.0) {
        const int n = static_cast<int>(std::min<double>(owed_frames_, kSilentPiece));
        mixer_.advance(n);
        owed_frames_ -= n;
    }
    // Voices that ended just now are reported finished in this same frame.
    mixer_.collect();
}

}  // namespace eng
