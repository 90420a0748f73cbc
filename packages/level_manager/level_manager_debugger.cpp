#include "packages/level_manager/level_manager_debugger.h"

#include <climits>

#include "engine/scene/game_object.h"
#include "packages/level_manager/level_loader_async.h"
#include "packages/level_manager/level_save_manager.h"

namespace game {

void LevelManagerDebugger::on_start() {
    if (forceLevel) {
        currentLevel.set(forceLevelIndex);
        const int n = levelSet ? static_cast<int>(levelSet->Count()) : 0;
        if (levelsPlayed && n > 0) levelsPlayed->set((forceLevelIndex % n + n) % n + 1);
    }
    saveManager =
        eng::Ref<LevelSaveManager>(game_object().get_component_in_children<LevelSaveManager>());
    if (saveManager) {
        saveManager->levelSet = levelSet;
        saveManager->SkippableLevelIndexes(skippableLevelsIndex);
    }
    if (auto* loader = game_object().get_component_in_children<LevelLoaderAsync>())
        loader->levelSet = levelSet;
    if (requestLevel) requestLevel->raise(currentLevel.get());
}

void LevelManagerDebugger::NextLevelRaise() {
    // The counter is an index of the set (the store keeps it there); past INT_MAX it would be
    // undefined, so it wraps to the first level instead.
    const int c = currentLevel.get();
    currentLevel.set(c < INT_MAX ? c + 1 : 0);
    if (unlockedNewLevel) unlockedNewLevel->raise();
    if (requestLevel) requestLevel->raise(currentLevel.get());
}

void LevelManagerDebugger::ReloadLevelRaise() {
    if (requestLevel) requestLevel->raise(currentLevel.get());
}

}  // namespace game
