#pragma once
// AudioSource: a component that plays sound through the world's audio system. It has a clip of
// its own, played (looping or not) by play(), and can layer any number of one-shots over it.
// Volumes are 0..1: a value outside is clamped, NaN counts as 0. Disabling or destroying the
// source stops everything it started. Without an audio system in the world it plays nothing.
#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/scene/component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
  public:
    ClipPtr clip;       // the source's own clip
    bool loop = false;  // the own clip restarts at its end until stopped

    float volume() const { return volume_; }
    // Also re-levels the own clip while it plays (one-shots keep the level they started at).
    void set_volume(float v);

    // Plays the own clip from its start, cutting off what the own clip was playing.
    void Play();
    // Plays clip once over whatever the source is playing, at volume() * volumeScale.
    void PlayOneShot(const ClipPtr& oneShot, float volumeScale = 1.0f);
    // Stops the own clip and every one-shot.
    void Stop();
    // The own clip is sounding.
    bool isPlaying() const;
    // Voices this source has sounding (own clip and one-shots).
    int voices() const;

    void on_disable() override { Stop(); }

  private:
    static constexpr int kOneShots = 16;  // the oldest one-shot is cut for a newer one
    AudioMixer* mixer() const;
    float volume_ = 1.0f;
    VoiceId voice_ = 0;
    std::array<VoiceId, kOneShots> oneShots_{};
    int nextOneShot_ = 0;
};

}  // namespace eng
