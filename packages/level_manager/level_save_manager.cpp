#include "packages/level_manager/level_save_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/world/world.h"

namespace game {

void LevelSaveManager::on_create() {
    if (loadProgressOnCreate) LoadProgress();
}

eng::Prefs* LevelSaveManager::Store() const {
    if (prefs) return prefs;
    return world().services().get<eng::Prefs>();
}

void LevelSaveManager::Persist() const {
    // The store reports a failed save itself, once per distinct cause; the values stay in memory.
    if (eng::Prefs* p = Store()) (void)p->save();
}

void LevelSaveManager::LoadProgress() {
    eng::Prefs* p = Store();
    const int n = SetSize();
    const int raw = p ? p->get_int(saveKey, 0) : 0;
    int stored = raw;
    // The file is outside input: the counter is brought into the set (a non-negative modulo, as
    // at every request) and the played count into [1, kMaxLevelsPlayed], so no later arithmetic
    // on either can overflow and no negative or absurd number reaches the level label.
    if (n > 0) stored = ((stored % n) + n) % n;
    if (currentLevel) currentLevel->set(stored);
    const int played = p ? p->get_int(saveKey + "Played", 0) : 0;
    if (levelsPlayed) {
        if (played != 0)
            levelsPlayed->set(std::clamp(played, 1, kMaxLevelsPlayed));
        else
            levelsPlayed->set(raw < 1 || stored < 1 ? 1 : std::min(stored, kMaxLevelsPlayed));
    }
    initialized = true;
}

void LevelSaveManager::UpdateProgress() {
    if (!initialized) LoadProgress();
    const int n = SetSize();
    if (n == 0) {
        eng::log::error("progress store: the level set is empty; there is no level to load");
        return;
    }
    const int c = currentLevel ? currentLevel->get() : 0;
    // Non-negative modulo: a hand-edited negative counter still lands inside the set.
    const int wrapped = ((c % n) + n) % n;
    const int i = ApplySkipLevels(wrapped);
    if (eng::Prefs* p = Store()) p->set_int(saveKey, i);
    if (currentLevel) currentLevel->set(i);
    Persist();
    if (dataLoaded) dataLoaded->raise(currentLevel ? currentLevel->get() : i);
}

bool LevelSaveManager::IsSkippable(int level) const {
    for (int s : _skippableLevelIndexes->items())
        if (s == level) return true;
    return false;
}

int LevelSaveManager::ApplySkipLevels(int level) {
    const int n = SetSize();
    if (n < 2 || !_skippableLevelIndexes || _skippableLevelIndexes->Count() == 0) return level;
    eng::Prefs* p = Store();
    const int everyPlayed = p ? p->get_int(IsEveryLevelPlayedSaveKey, 0) : 0;
    if (everyPlayed != 1) {
        const int c = currentLevel ? currentLevel->get() : 0;
        if (c < n) return level;
        if (p) p->set_int(IsEveryLevelPlayedSaveKey, 1);
    }
    // Past the last level the skip wraps to the first; n steps visit every level once, so a list
    // that names them all leaves the index where the steps ended instead of looping for ever.
    for (int steps = 0; steps < n && IsSkippable(level); ++steps) level = (level + 1) % n;
    return level;
}

void LevelSaveManager::UpdatePlayerTotalLevel() {
    if (!levelsPlayed) return;
    // Saturates: the count is shown, and past the cap it stops rather than wrapping.
    levelsPlayed->set(std::min(levelsPlayed->get(), kMaxLevelsPlayed - 1) + 1);
    // Saved with the index by the request that follows: the two keys go to disk together.
    if (eng::Prefs* p = Store()) p->set_int(saveKey + "Played", levelsPlayed->get());
}

}  // namespace game
