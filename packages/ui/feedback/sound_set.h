#pragma once
// SoundSet: a data asset describing one sound: clips to choose from, a volume and how it plays
// (a one-shot layered over the source, or the source's own clip). Each play picks one clip at
// random from the cosmetic stream, so sound never changes a replay.
//
// A set must hold at least one clip: MakeSoundSet refuses an empty one with one error naming the
// set. Should an empty set reach play time anyway, GetSound returns null and nothing plays.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/result.h"
#include "engine/shared/asset.h"
#include "engine/shared/asset_database.h"

namespace game {

class SoundSet : public eng::Asset {
  public:
    using eng::Asset::Asset;

    std::string tag;  // a designer's label; nothing reads it
    std::vector<eng::ClipPtr> soundsElements;
    bool isOnePlayShoot = false;
    float volume = 1.0f;

    // One clip, uniformly at random; null for an empty set.
    eng::ClipPtr GetSound() const;
};

// Kit types for scene wiring (nothing in the game raises or reads them).
using Orvane_Managers_SoundSetEvent = eng::Channel<const SoundSet*>;
using Orvane_Managers_SoundSetValueList = eng::ValueList<const SoundSet*>;

struct SoundSetDefinition {
    std::string name;
    std::vector<eng::ClipPtr> clips;
    bool isOnePlayShoot = false;
    float volume = 1.0f;
};

// Creates the set in the database. Refused (nothing created) when it has no clip, a null clip, a
// clip without samples or a volume outside 0..1; the error names the set and the field.
eng::Result<SoundSet*> MakeSoundSet(eng::AssetDatabase& db, SoundSetDefinition definition);

}  // namespace game
