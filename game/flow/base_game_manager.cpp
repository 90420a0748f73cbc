/*
 * Moves the shared game state through start, win, fail and retry, and raises the matching event
 * after each change. Playing, heard back through the state channel, reports a level start. A flag
 * limits failure reports to one per attempt: StartGameplay clears it, and a win or the first
 * report sets it.
 */
#include "game/flow/base_game_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/world/world.h"

namespace game {

void BaseGameManager::Awake() {
    world().target_frame_rate = 60;
    if (onChangeGameStateEvent) {
        onChangeGameStateEvent->add_listener<&BaseGameManager::OnGameStateChanged>(this);
        registered_ = true;
    }
}

void BaseGameManager::on_destroy() {
    // Removes the listener only if Awake added it, since the channel may have been null then.
    if (registered_ && onChangeGameStateEvent)
        onChangeGameStateEvent->remove_listener<&BaseGameManager::OnGameStateChanged>(this);
    registered_ = false;
}

// Collects the missing names first, so one error lists them together.
bool BaseGameManager::CheckWiring() const {
    std::string missing;
    if (!gameStateVariable) missing += " gameStateVariable";
    if (!TrackLevelProgressionFail) missing += " TrackLevelProgressionFail";
    if (!TrackLevelProgressionStarted) missing += " TrackLevelProgressionStarted";
    if (missing.empty()) return true;
    eng::log::error("game manager: missing references:" + missing);
    return false;
}

void BaseGameManager::SetState(GameState s) {
    if (gameStateVariable) gameStateVariable->SetValue(s);
}

void BaseGameManager::OnGameStateChanged(GameState gameState) {
    // Required wiring; a missing channel was reported at load, so the step is skipped here.
    if (gameState == GameState::Playing && TrackLevelProgressionStarted)
        TrackLevelProgressionStarted->raise();
}

void BaseGameManager::StartGameplay() {
    // Cleared before the state changes, because listeners run inside SetState.
    isFailProgressionTracked = false;
    SetState(GameState::InitialScreen);
    if (OnGameplayStart) OnGameplayStart->raise();
}

void BaseGameManager::LevelWin() {
    // The attempt ended in a win: a reload before the next level starts is no failure of it.
    isFailProgressionTracked = true;
    SetState(GameState::GameOver);
    if (OnLevelWin) OnLevelWin->raise();
}

void BaseGameManager::LevelFail() {
    SetState(GameState::GameOver);
    // Without a lose panel the failure goes straight to a retry and OnLevelFail is not raised. The
    // retry sets GameOver again, which raises nothing because the value is unchanged.
    if (!shouldShowLosePanel) {
        LevelRetry();
        return;
    }
    if (OnLevelFail) OnLevelFail->raise();
}

void BaseGameManager::LevelRetry() {
    SetState(GameState::GameOver);
    if (OnLevelRetry) OnLevelRetry->raise();
}

void BaseGameManager::OnFailEventRaised() {
    TrackFailProgression();
}
void BaseGameManager::OnRetryEventRaised() {
    TrackFailProgression();
}

void BaseGameManager::TrackFailProgression() {
    // A fail followed by a retry in the same attempt gets here twice but is reported once.
    if (isFailProgressionTracked) return;
    if (TrackLevelProgressionFail) TrackLevelProgressionFail->raise();
    isFailProgressionTracked = true;
}

}  // namespace game
