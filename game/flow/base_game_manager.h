#pragma once
// The abstract game manager: starts gameplay, declares the level won, failed or retried, and raises
// one channel for each outcome plus two progression-tracking channels. Every call between its
// operations goes through virtual dispatch, so a derived manager's override is the one that runs.
#include "engine/scene/component.h"
#include "engine/shared/asset.h"
#include "game/events/game_state.h"

namespace game {

class BaseGameManager : public eng::Behaviour {
  public:
    using Event = eng::Channel<>;

    // Editor-set. The outcome channels are optional; the two tracking channels and the state are
    // required (checked by CheckWiring at scene load).
    Event* OnGameplayStart = nullptr;
    Event* OnLevelWin = nullptr;
    Event* OnLevelFail = nullptr;
    Event* OnLevelRetry = nullptr;
    Event* TrackLevelProgressionFail = nullptr;
    Event* TrackLevelProgressionStarted = nullptr;
    OnChangeGameStateEvent* onChangeGameStateEvent = nullptr;
    GameStateVariable* gameStateVariable = nullptr;
    bool isFailProgressionTracked = false;
    bool shouldShowLosePanel = true;

    GameStateVariable* GetGameStateVariable() const { return gameStateVariable; }

    virtual void StartGameplay();
    virtual void LevelWin();
    virtual void LevelFail();
    virtual void LevelRetry();
    virtual void OnFailEventRaised();
    virtual void OnRetryEventRaised();
    void TrackFailProgression();
    void OnGameStateChanged(GameState gameState);

    // One error line naming each missing required reference; true when all are there.
    bool CheckWiring() const;

    void on_create() override { Awake(); }
    void on_destroy() override;

  protected:
    // The creation step.
    virtual void Awake();

  private:
    void SetState(GameState s);
    bool registered_ = false;
};

}  // namespace game
