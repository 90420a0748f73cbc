#include "packages/level_manager/level_save_manager.h"

#include "engine/core/log.h"
#include "engine/time/world.h"

namespace game {

void LevelSaveManager::on_create() {
    if (loadProgressOnCreate) LoadProgress();
}

eng::Prefs* LevelSaveManager::Store() const {
    if (prefs) return prefs;
    return world().services().get<eng::Prefs>();
}

void LevelSaveManager::Persist() const {
    if (eng::Prefs* p = Store()) {
        eng::Result<void> r = p->save();
        if (!r) eng::log::error("progress store: could not save progress: " + r.error().message());
    }
}

void LevelSaveManager::LoadProgress() {
    eng::Prefs* p = Store();
    const int stored = p ? p->get_int(saveKey, 0) : 0;
    if (currentLevel) currentLevel->set(stored);
    const int played = p ? p->get_int(saveKey + "Played", 0) : 0;
    if (levelsPlayed) {
        if (played != 0)
            levelsPlayed->set(played);
        else
            levelsPlayed->set(stored < 1 ? 1 : stored);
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
    levelsPlayed->set(levelsPlayed->get() + 1);
    // Saved with the index by the request that follows: the two keys go to disk together.
    if (eng::Prefs* p = Store()) p->set_int(saveKey + "Played", levelsPlayed->get());
}

}  // namespace game
