/*
 * Checks the switch, source and clip before touching playback, so a dropped request interrupts
 * nothing.
 */
#include "packages/ui/feedback/audio_behaviour.h"

namespace game {

void AudioBehaviour::PlaySound(const SoundSet* set) {
    if (!audioStatus || !audioStatus->get() || !set) return;
    eng::AudioSource* source = audioSource.get();
    if (!source) return;
    eng::ClipPtr clip = set->GetSound();
    if (!clip) return;
    // Returns before the source's own clip and volume are overwritten.
    if (set->isOnePlayShoot) {
        source->PlayOneShot(clip, set->volume);
        return;
    }
    source->clip = std::move(clip);
    source->set_volume(set->volume);
    source->Play();
}

}  // namespace game
