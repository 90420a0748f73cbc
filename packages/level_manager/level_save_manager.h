#pragma once
// The progress store: keeps the level counter and the played count in the preferences store,
// turns the counter into an index of the level set on each request (wrapping after the last
// level, skipping the skippable levels once every level has been played) and announces the index
// to load on dataLoaded.
//
// Each request persists the index and the played count together in one atomic save, so a kill
// right after a level change never leaves one key updated without the other. A negative counter
// wraps into the set like a positive one; a skip that runs past the last level wraps to the first
// and keeps skipping; an empty set loads nothing and says so.
//
// Two games may share one data directory: the store gives the preferences store its merge rules,
// so a save adds this game's plays to the other's, keeps the index that is further along the set
// and never clears "IsEveryLevelPlayed".
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/scene/component.h"
#include "engine/shared/asset.h"
#include "packages/level_manager/level_set.h"

namespace game {

class LevelSaveManager : public eng::Behaviour {
  public:
    static constexpr const char* IsEveryLevelPlayedSaveKey = "IsEveryLevelPlayed";
    // The played count is kept within [1, this]: a stored value outside is clamped at load, and
    // counting stops here.
    static constexpr int kMaxLevelsPlayed = 999999;

    LevelSet* levelSet = nullptr;
    eng::Channel<int>* dataLoaded = nullptr;
    eng::Variable<int>* currentLevel = nullptr;
    eng::Variable<int>* levelsPlayed = nullptr;
    std::string saveKey = "LevelIndex";
    bool initialized = false;
    // The preferences store; when null, the world's eng::Prefs service.
    eng::Prefs* prefs = nullptr;
    // Read the stored progress at creation, before any start (so a forced start level wins).
    bool loadProgressOnCreate = true;

    IntList* SkippableLevelIndexes() const { return _skippableLevelIndexes; }
    void SkippableLevelIndexes(IntList* list) { _skippableLevelIndexes = list; }

    void LoadProgress();
    void UpdateProgress();
    int ApplySkipLevels(int level);
    void UpdatePlayerTotalLevel();

    void on_create() override;

  private:
    eng::Prefs* Store() const;
    void Persist() const;
    int SetSize() const { return levelSet ? static_cast<int>(levelSet->Count()) : 0; }
    bool IsSkippable(int level) const;
    void RegisterMergeRules();
    // What the store's merge rules need to know, shared with them.
    struct MergeState {
        int playedAtLoad = 1;  // the played count LoadProgress started from
        int setSize = 0;       // at the last request
    };
    std::shared_ptr<MergeState> merge_ = std::make_shared<MergeState>();
    IntList* _skippableLevelIndexes = nullptr;
};

}  // namespace game
