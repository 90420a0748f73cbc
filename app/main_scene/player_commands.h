#pragma once
// The keys and controller buttons that are commands rather than aim: R retries the level being
// played, Escape or the controller's Start asks for the pause menu, and the controller's east
// button goes back out of it (the scene decides what those do).
#include <functional>

#include "engine/scene/component.h"
#include "game/events/game_state.h"

namespace plow {

class PlayerCommands : public eng::Behaviour {
  public:
    game::GameStateVariable* gameState = nullptr;
    std::function<void()> retry;  // called for R while the state is Playing
    std::function<void()> pause;  // called for Escape or Start; may be empty
    std::function<void()> back;   // called for the east button; may be empty

    void on_frame() override;
};

}  // namespace plow
