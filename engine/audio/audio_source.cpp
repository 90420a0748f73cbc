/*
 * Turns a component's sound requests into calls on the mixer, which it looks up through the
 * world's services on every call, so without an audio system they do nothing. The source holds
 * only voice ids, one for its own clip and a ring for one-shots. Ids of ended voices may linger
 * there, since the mixer ignores ids it no longer lists as live.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/world/world.h"

namespace eng {

AudioMixer* AudioSource::mixer() const {
    AudioSystem* system = world().services().get<AudioSystem>();
    return system ? &system->mixer() : nullptr;
}

void AudioSource::set_volume(float v) {
    volume_ = AudioMixer::clamp_volume(v);
    if (AudioMixer* m = mixer()) m->set_volume(voice_, volume_);
}

void AudioSource::Play() {
    AudioMixer* m = mixer();
    if (!m) return;
    m->stop(voice_);
    // A null or empty clip gives 0, which counts as not playing.
    voice_ = m->play(clip, volume_, loop);
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot, float volumeScale) {
    AudioMixer* m = mixer();
    if (!m) return;
    VoiceId& slot = oneShots_[static_cast<std::size_t>(nextOneShot_)];
    nextOneShot_ = (nextOneShot_ + 1) % kOneShots;
    // Only a one-shot still sounding after 16 newer ones is cut.
    m->stop(slot);
    slot = m->play(oneShot, volume_ * AudioMixer::clamp_volume(volumeScale), false);
}

void AudioSource::Stop() {
    AudioMixer* m = mixer();
    if (!m) return;
    m->stop(voice_);
    voice_ = 0;
    for (VoiceId& id : oneShots_) {
        m->stop(id);
        id = 0;
    }
}

bool AudioSource::isPlaying() const {
    AudioMixer* m = mixer();
    return m && m->playing(voice_);
}

int AudioSource::voices() const {
    AudioMixer* m = mixer();
    if (!m) return 0;
    int n = m->playing(voice_) ? 1 : 0;
    for (VoiceId id : oneShots_) n += m->playing(id) ? 1 : 0;
    return n;
}

}  // namespace eng
