#pragma once
// The request issuer: hands the level set to the progress store and the loader, issues the first
// level request when it starts, and offers next level and reload level. forceLevel starts at a
// given counter (the --level flag of the headless runner uses it).
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "packages/level_manager/level_set.h"

namespace game {

class LevelSaveManager;

class LevelManagerDebugger : public eng::Behaviour {
  public:
    LevelSet* levelSet = nullptr;
    eng::ValueRef<int> currentLevel;  // must point at the store's currentLevel variable
    eng::Channel<int>* requestLevel = nullptr;
    eng::Channel<>* unlockedNewLevel = nullptr;
    IntList* skippableLevelsIndex = nullptr;
    bool forceLevel = false;
    std::int32_t forceLevelIndex = 0;
    // Optional: the level number shown to the player (the store's played count). A forced start
    // sets it to the forced level's own number (its index in the set + 1), so the label and the
    // first level's guidance follow the level actually played.
    eng::Variable<int>* levelsPlayed = nullptr;
    eng::Ref<LevelSaveManager> saveManager;

    void NextLevelRaise();
    void ReloadLevelRaise();

    void on_start() override;
};

}  // namespace game
