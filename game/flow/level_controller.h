#pragma once
// The rule keeper of one level: starts an attempt, counts the charges the robot reports, decides
// 0.5 s after each robot stop whether the level is complete (every slot clean and reachable) or
// lost (no charge left), sends the cars one per second and declares the win once all have parked.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/shared/asset.h"
#include "engine/shared/delegate.h"
#include "engine/shared/registries.h"
#include "game/events/game_events.h"

namespace game {

class ParkingSlot;
class Vehicle;
class ShovelBot;

class LevelController : public eng::Behaviour {
  public:
    // The current level's controller; null while none lives.
    static LevelController* Instance() { return _instance().get(); }
    // Raised once the level is complete, before the cars are sent (in the current world).
    static eng::Notification<>& OnCompleteLevel() { return CompleteLevelNotification(); }

    eng::Channel<>* OnStartGameplay = nullptr;
    std::vector<eng::Ref<ParkingSlot>> ParkingSlots;
    std::vector<eng::Ref<Vehicle>> Vehicles;
    eng::Ref<game::ShovelBot> ShovelBot;
    eng::Ref<eng::GameObject> arrowAnimation;  // optional tutorial arrow
    eng::Vec3 playerBeginPos{0.0f};
    eng::Variable<bool>* AllowDigSnow = nullptr;
    eng::Bounds playArea;
    int chargesLeft = 99;
    bool completedLevel = false;
    int vehiclesParked = 0;

    void StartGameplay();
    void CheckCharges(int chargesLeft, bool isCharging);
    void HasCompleteLevel();
    void CompleteLevel();
    void CheckIfAllVehiclesArrived();
    void ShowArrow();
    void HideArrow();

    void on_create() override;
    void on_start() override;
    void on_destroy() override;

  private:
    void RunCompletionCheck(int launchesAtStop);
    eng::Routine DispatchVehicles();

    // The live instance of the current world.
    static eng::Ref<LevelController>& _instance();
    bool registered_ = false;
    bool completionStarted_ = false;  // CompleteLevel ran in this attempt
    int launchReports_ = 0;           // charge reports that were launches, not recharges
};

// Where a level publishes its controller as it is built: whoever follows the running level is
// handed this and reads it, absent as soon as the level is gone.
using LevelControllerVariable = eng::Variable<eng::Ref<LevelController>>;

}  // namespace game
