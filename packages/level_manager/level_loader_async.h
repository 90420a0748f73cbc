#pragma once
// Turns a level index into the level on screen: destroys the previous level's instance, builds
// the level's template, publishes it in a shared object variable and announces it one frame
// later. A load runs at once, or waits for LoadAfterSignal when so configured.
//
// A new load stops the one still running and destroys any instance that one made, so a double
// request never leaves two level trees. An index outside the level set is reported and loads
// nothing.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/object_template.h"
#include "engine/shared/asset.h"
#include "packages/level_manager/level_set.h"

namespace game {

class LevelLoaderAsync : public eng::Behaviour {
  public:
    LevelSet* levelSet = nullptr;  // overwritten by the request issuer at its start
    eng::Channel<>* onLevelLoaded = nullptr;
    GameObjectVariable* currentLevelObject = nullptr;
    bool waitSignalBeforeLoad = false;
    std::int32_t levelToLoad = 0;

    void StartLoadingLevel(int levelIndex);
    void LoadAfterSignal() { LoadLevel(levelToLoad); }
    void LoadLevel(int levelIndex);
    // A level from outside the set (a generated park), loaded the same way.
    void LoadTemplate(const eng::ObjectTemplate& level);

    bool IsLoading() const;

  private:
    eng::Routine LoadRoutine(eng::ObjectTemplate level);
    eng::RoutineHandle running_;
    eng::Ref<eng::GameObject> made_;  // the instance the running load made, if any
};

}  // namespace game
