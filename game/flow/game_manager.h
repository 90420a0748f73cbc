#pragma once
// The game's concrete manager: one per run, in the main scene, outliving levels. On top of the
// base it runs the guided first level (the level number 1): at start-up a close-up on the robot,
// then the prompts "Aim!", "Choose direction and power" and "Release!" for the first throw; on
// completion "Great!" and a close-up that follows the first car; at the win the prompt goes and
// the overview is back.
// It directs the two virtual cameras for this: the overview of the park and the close-up.
//
// The opening runs once in the manager's life, so a replayed first level shows only the car
// follow and the overview. Steps that reach into the level skip themselves while no live level
// controller (or robot, or car) is there: a level change in the middle of the opening is safe.
#include "engine/camera_rig/virtual_camera.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "game/events/game_events.h"
#include "game/flow/base_game_manager.h"

namespace eng {
class Transform;
}

namespace game {

class TutorialManager;

class GameManager : public BaseGameManager, public GameFlow {
  public:
    // The single instance; null while none lives (a destroyed one counts as absent).
    static GameManager* Instance() { return _instance().get(); }

    // Editor-set.
    eng::Ref<game::TutorialManager> TutorialManager;
    // The level number; the first level holds 1.
    eng::Variable<int>* currentLevel = nullptr;
    // The overview camera, the close-up camera, and the overview's follow and look-at target
    // (the scene moves it to each level's centre).
    eng::Ref<eng::VirtualCamera> vcam;
    eng::Ref<eng::VirtualCamera> shovelBotVcam;
    eng::Ref<eng::Transform> centerPoint;

    // The camera priorities the manager uses: shown and not shown.
    static constexpr int kShown = 13;
    static constexpr int kHidden = 0;
    // The overview's place relative to centerPoint.
    static constexpr eng::Vec3 kOverviewOffset{0.0f, 54.1f, -36.5f};

    // Run-time.
    bool waitingReleaseInput = false;
    eng::Ref<eng::Transform> carTransform;
    eng::Ref<eng::Transform> carPoint;   // "carFocus", made once and reused
    eng::Ref<eng::Transform> lookPoint;  // "camFocus"

    // Bound to the level loader's level-loaded channel.
    void OnLevelLoaded() { StartGameplay(); }
    // A level starts: a close-up on the last attempt's car (a reload during the first level's
    // follow) goes back to the overview, and no hint of the last attempt stays up.
    void StartGameplay() override;
    void LevelWin() override;
    // Called by the level controller at completion; the camera follows a car on the first level
    // only.
    void FollowCar();
    void BeginTutorial();
    void BeginAim();
    void ReleaseBot();
    // Switches to the overview camera.
    void BackToNormalCamera();
    // The first level's goal, said before it is shown how to aim.
    static constexpr const char* kGoalPrompt = "Clear the bay so the car can park";

    // The base wiring and the cameras; one error line naming what is missing.
    bool CheckWiring() const;

    void on_start() override;
    void on_frame() override;

  protected:
    void Awake() override;
    void on_destroy() override;

  private:
    // What the level's objects read of the live manager (LiveGameFlow()).
    GameStateVariable& FlowState() const override { return *gameStateVariable; }
    const eng::Variable<int>* FlowLevel() const override { return currentLevel; }

    bool IsFirstLevel() const { return currentLevel && currentLevel->get() == 1; }
    void OpeningCloseUp();
    // Playing, not yet complete, and nothing thrown yet: the aiming lesson still has a use.
    bool LevelUnderway() const;
    void SetPrompt(const char* text);
    // The close-up camera on `target`, shown instead of the overview.
    void CloseUpOn(eng::Transform& target);
    bool aimListened_ = false;
    int releaseHints_ = 0;  // the "Release!" hint shows only for the latest aim
    // The live instance of the current world.
    static eng::Ref<GameManager>& _instance();
};

}  // namespace game
