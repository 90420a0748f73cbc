#pragma once
// The game's concrete manager: one per run, in the main scene, outliving levels. The opening
// sequence of the first level, its cameras and prompts come with the interface; here FollowCar has
// nothing to do on the levels it does not apply to, and LevelWin is the base one.
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "game/flow/base_game_manager.h"

namespace game {

class GameManager : public BaseGameManager {
  public:
    // The single instance; null while none lives (a destroyed one counts as absent).
    static GameManager* Instance() { return _instance().get(); }

    // The level number; the first level holds 1.
    eng::Variable<int>* currentLevel = nullptr;

    // Bound to the level loader's level-loaded channel.
    void OnLevelLoaded() { StartGameplay(); }
    void LevelWin() override;
    // Called by the level controller at completion; the camera follows a car on the first level
    // only.
    void FollowCar();

  protected:
    void Awake() override;

  private:
    bool IsFirstLevel() const { return currentLevel && currentLevel->get() == 1; }
    // The live instance of the current world.
    static eng::Ref<GameManager>& _instance();
};

}  // namespace game
