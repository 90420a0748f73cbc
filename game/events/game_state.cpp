/*
 * Gives each game state its name as a string literal, and Unknown for a value outside the four
 * enumerators.
 */
#include "game/events/game_state.h"

namespace game {

const char* ToString(GameState s) {
    switch (s) {
        case GameState::InitialScreen:
            return "InitialScreen";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::GameOver:
            return "GameOver";
    }
    return "Unknown";
}

}  // namespace game
