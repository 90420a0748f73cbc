#pragma once
// The game's four-valued state and the shared-asset types that carry it.
#include <cstdint>
#include <string>

#include "engine/shared/asset.h"

namespace game {

enum class GameState : std::int32_t { InitialScreen = 0, Playing = 1, Paused = 2, GameOver = 3 };

const char* ToString(GameState s);

// (new, previous).
struct GameStatePair {
    GameState Item1 = GameState::InitialScreen;
    GameState Item2 = GameState::InitialScreen;
};

using OnChangeGameStateEvent = eng::Channel<GameState>;
using ChangeGameStatePairEvent = eng::Channel<GameStatePair>;

// The shared game state. The ordinary set compares as integers and raises the change channel, then
// the pair channel, only when the value differs.
class GameStateVariable : public eng::Asset {
  public:
    explicit GameStateVariable(std::string name = {}, GameState initial = GameState::InitialScreen)
        : eng::Asset(std::move(name)), value_(initial) {}
    GameState Value() const { return value_; }
    void SetValue(GameState v) {
        if (static_cast<std::int32_t>(v) == static_cast<std::int32_t>(value_)) return;
        GameState previous = value_;
        value_ = v;
        if (changed) changed->raise(v);
        if (pair) pair->raise(GameStatePair{v, previous});
    }

    OnChangeGameStateEvent* changed = nullptr;
    ChangeGameStatePairEvent* pair = nullptr;

  private:
    GameState value_;
};

}  // namespace game
