#pragma once
// TimerHelper raises its event list once, `duration` seconds after StartTimer, in scaled or real
// time; the wait can be cancelled. Its operations are bound to interface events.
#include "engine/scene/component.h"
#include "engine/shared/delegate.h"

namespace game {

class TimerHelper : public eng::Behaviour {
  public:
    float duration = 0;
    bool isRealtime = false;
    eng::EventList<> callback;
    eng::RoutineHandle timerSequence;

    void StartTimer();
    void CancelTimer();
    void StopTimerSequence() { CancelTimer(); }

    void on_destroy() override { CancelTimer(); }

  private:
    eng::Routine TimerSequence();
};

}  // namespace game
