/*
 * Validates a definition completely before touching the database, then fills the named set from
 * which playback later draws random clips.
 */
#include "packages/ui/feedback/sound_set.h"

#include "engine/core/random.h"

namespace game {

eng::ClipPtr SoundSet::GetSound() const {
    if (soundsElements.empty()) return nullptr;
    const int n = static_cast<int>(soundsElements.size());
    return soundsElements[static_cast<std::size_t>(eng::Random::cosmetic().range_int(0, n))];
}

eng::Result<SoundSet*> MakeSoundSet(eng::AssetDatabase& db, SoundSetDefinition d) {
    const std::string where = "sound set \"" + d.name + "\"";
    if (d.clips.empty()) return eng::Error{where, "soundsElements", "expected at least one clip"};
    for (std::size_t i = 0; i < d.clips.size(); ++i)
        if (!d.clips[i] || d.clips[i]->samples.empty())
            return eng::Error{where, "soundsElements/" + std::to_string(i),
                              "expected a clip with samples"};
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(d.volume >= 0.0f && d.volume <= 1.0f))
        return eng::Error{where, "volume", "expected a number from 0 to 1"};
    // get_or_create can return a set already in the database, whose clips, flag and volume are
    // then overwritten; its tag stays.
    SoundSet* set = db.get_or_create<SoundSet>(d.name);
    if (!set) return eng::Error{where, "", "the name is taken by another asset"};
    set->soundsElements = std::move(d.clips);
    set->isOnePlayShoot = d.isOnePlayShoot;
    set->volume = d.volume;
    return set;
}

}  // namespace game
