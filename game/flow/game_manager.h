#pragma once
// The game's concrete manager: one per run, in the main scene, outliving levels. It directs the
// two virtual cameras: the overview of the park and a close-up. On the first level (the level
// number holds 1) the close-up shows the robot at start-up, then the overview returns; at
// completion the close-up follows the first car sent, and at the win the overview returns. The
// first level's prompts belong to the tutorial overlay.
#include "engine/camera_rig/virtual_camera.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "game/flow/base_game_manager.h"

namespace eng {
class Transform;
}

namespace game {

class GameManager : public BaseGameManager {
  public:
    // The single instance; null while none lives (a destroyed one counts as absent).
    static GameManager* Instance() { return _instance.get(); }

    // The level number; the first level holds 1.
    eng::Variable<int>* currentLevel = nullptr;
    // Editor-set: the overview camera, the close-up camera, and the overview's follow and
    // look-at target (the scene moves it to each level's centre).
    eng::Ref<eng::VirtualCamera> vcam;
    eng::Ref<eng::VirtualCamera> shovelBotVcam;
    eng::Ref<eng::Transform> centerPoint;

    // Run-time: the car followed, the point "carFocus" kept on it, and the point "camFocus" kept
    // on the robot.
    eng::Ref<eng::Transform> carTransform;
    eng::Ref<eng::Transform> carPoint;
    eng::Ref<eng::Transform> lookPoint;

    // The camera priorities the manager uses: shown and not shown.
    static constexpr int kShown = 13;
    static constexpr int kHidden = 0;
    // The overview's place relative to centerPoint.
    static constexpr eng::Vec3 kOverviewOffset{0.0f, 54.1f, -36.5f};

    // Bound to the level loader's level-loaded channel.
    void OnLevelLoaded() { StartGameplay(); }
    void LevelWin() override;
    // Called by the level controller at completion; the camera follows a car on the first level
    // only.
    void FollowCar();
    // Switches to the overview camera.
    void BackToNormalCamera();

    // The base wiring and the cameras; one error line naming what is missing.
    bool CheckWiring() const;

    void on_start() override;
    void on_frame() override;

  protected:
    void Awake() override;

  private:
    bool IsFirstLevel() const { return currentLevel && currentLevel->get() == 1; }
    // The close-up on target, shown instead of the overview.
    void CloseUpOn(eng::Transform& target);
    eng::Routine OpeningSequence();
    static eng::Ref<GameManager> _instance;
};

}  // namespace game
