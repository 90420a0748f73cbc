/*
 * Checks a level request and then runs the load as a routine spread over frames; indexed and
 * ready-made templates both pass through LoadTemplate. running_ and made_ tell a new load what the
 * previous one left unfinished.
 */
#include "packages/level_manager/level_loader_async.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace game {

void LevelLoaderAsync::StartLoadingLevel(int levelIndex) {
    if (waitSignalBeforeLoad) {
        levelToLoad = levelIndex;
        return;
    }
    LoadLevel(levelIndex);
}

bool LevelLoaderAsync::IsLoading() const {
    return running_ && world().scheduler().is_running(running_);
}

// A null set counts as 0 levels, so every index is rejected; with 5 levels, 0 to 4 pass.
void LevelLoaderAsync::LoadLevel(int levelIndex) {
    const int count = levelSet ? static_cast<int>(levelSet->Count()) : 0;
    if (levelIndex < 0 || levelIndex >= count) {
        eng::log::error("level loader: level index " + std::to_string(levelIndex) +
                        " is outside the level set of " + std::to_string(count));
        return;
    }
    LoadTemplate((*levelSet)[static_cast<std::size_t>(levelIndex)]);
}

void LevelLoaderAsync::LoadTemplate(const eng::ObjectTemplate& level) {
    if (IsLoading()) {
        stop_routine(running_);
        if (made_) scene().destroy(*made_);
    }
    // Cleared before the start, so it cannot wipe a reference the new routine sets.
    made_.reset();
    running_ = start_routine(LoadRoutine(level));
}

// The template is taken by value because the routine outlives the call, and a reference could
// dangle across the waits.
eng::Routine LevelLoaderAsync::LoadRoutine(eng::ObjectTemplate level) {
    if (currentLevelObject) {
        if (eng::GameObject* old = currentLevelObject->get().get()) {
            scene().destroy(*old);
            co_await eng::next_frame();
        }
    }
    eng::GameObject& instance = scene().instantiate(level);
    made_ = eng::Ref<eng::GameObject>(instance);
    if (currentLevelObject) currentLevelObject->set(made_);
    co_await eng::next_frame();
    made_.reset();  // the load is over: the instance is the level on screen now
    if (onLevelLoaded) onLevelLoaded->raise();
}

}  // namespace game
