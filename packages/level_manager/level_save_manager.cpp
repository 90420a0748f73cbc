#include "packages/level_manager/level_save_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/world/world.h"

namespace game {

void LevelSaveManager::on_create() {
    if (loadProgressOnCreate) LoadProgress();
    RegisterMergeRules();
}

void LevelSaveManager::RegisterMergeRules() {
    // Another game on the same data directory may have saved since this one last did; progress
    // only moves forward in the file.
    // The rules outlive this component in the store, so they share only this small state.
    eng::Prefs* p = Store();
    if (!p) return;
    std::shared_ptr<MergeState> state = merge_;
    // The played counts add up: each game adds what it played since its last save.
    p->set_merge_rule(saveKey + "Played", [state](int disk, std::optional<int> base, int mine) {
        const long long since = static_cast<long long>(mine) - base.value_or(state->playedAtLoad);
        return static_cast<int>(
            std::clamp(static_cast<long long>(disk) + since, 1LL, (long long)kMaxLevelsPlayed));
    });
    // The index keeps whichever is further along the set. Indexes wrap, so "further" is at most
    // half the set ahead (serial number arithmetic): one game's next level beats the other's
    // current one, and a game that lags behind does not take the file back.
    p->set_merge_rule(saveKey, [state](int disk, std::optional<int>, int mine) {
        const long long n = state->setSize;
        if (n <= 0) return mine;
        const long long ahead = ((static_cast<long long>(mine) - disk) % n + n) % n;
        return ahead > 0 && ahead * 2 <= n ? mine : disk;
    });
    p->set_merge_rule(IsEveryLevelPlayedSaveKey,
                      [](int disk, std::optional<int>, int mine) { return std::max(disk, mine); });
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
    merge_->playedAtLoad = played != 0
                               ? std::clamp(played, 1, kMaxLevelsPlayed)
                               : (raw < 1 || stored < 1 ? 1 : std::min(stored, kMaxLevelsPlayed));
    if (levelsPlayed) levelsPlayed->set(merge_->playedAtLoad);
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
    merge_->setSize = n;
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
    // The stored count goes on from the store's own, not from the number shown: a forced start
    // shows the forced level's number, and writing that would take the player's count back (or,
    // equal to what the store last saved, read as no play at all and drop it in the merge).
    // Saved with the index by the request that follows: the two keys go to disk together.
    if (eng::Prefs* p = Store()) {
        const std::string key = saveKey + "Played";
        // 0 means absent, as LoadProgress reads it.
        const int own = p->get_int(key, 0);
        const int stored = own != 0 ? std::clamp(own, 1, kMaxLevelsPlayed) : merge_->playedAtLoad;
        p->set_int(key, std::min(stored, kMaxLevelsPlayed - 1) + 1);
    }
}

}  // namespace game
