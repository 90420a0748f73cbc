#pragma once
// AudioBehaviour: plays sound sets through one audio source while the player's sound switch is
// on. Requests made while it is off are dropped, not queued.
#include "engine/audio/audio_source.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "packages/ui/feedback/sound_set.h"

namespace game {

class AudioBehaviour : public eng::Behaviour {
  public:
    eng::Variable<bool>* audioStatus = nullptr;  // the sound switch
    eng::Ref<eng::AudioSource> audioSource;

    // A one-shot set layers over what the source plays, at the set's volume; any other set
    // becomes the source's own clip and volume and (re)starts it. A null or empty set, a missing
    // switch or source, or the switch off: nothing.
    void PlaySound(const SoundSet* set);
};

}  // namespace game
