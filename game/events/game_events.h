#pragma once
// What the game's flow, robot and parking say to each other without including one another. The
// three stand in one order: the flow (game manager, level controller) above the robot, the robot
// above the parking. What a lower one hears from a higher one, or the parking from the robot,
// arrives through here: the notifications below are the very ones ShovelBot::OnShovelBotStop()
// and LevelController::OnCompleteLevel() return, and the live game flow is the game manager that
// holds GameManager::Instance(). Like every static notification, each is kept per World.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/shared/delegate.h"
#include "game/events/game_state.h"

namespace game {

// Raised by a robot when it comes to rest (ShovelBot::OnShovelBotStop()).
eng::Notification<>& ShovelBotStopNotification();
// Raised once a level is complete, before the cars are sent (LevelController::OnCompleteLevel()).
eng::Notification<>& CompleteLevelNotification();

// The game manager as the level's objects see it.
class GameFlow {
  public:
    // The shared game state; required of a live manager.
    virtual GameStateVariable& FlowState() const = 0;
    // The level number (the first level holds 1); null when the manager has none.
    virtual const eng::Variable<int>* FlowLevel() const = 0;

  protected:
    ~GameFlow() = default;
};

// The live game manager of the current world; null while none lives (a destroyed one counts as
// absent at once).
GameFlow* LiveGameFlow();
// Called by the manager when it takes the single instance.
void SetLiveGameFlow(eng::Component& owner, GameFlow& flow);

}  // namespace game
