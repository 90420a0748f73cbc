/*
 * Runs the wait as a coroutine and keeps its handle, so cancelling or destroying the component
 * mid-wait prevents the callback.
 */
#include "common/timing/timer_helper.h"

namespace game {

void TimerHelper::StartTimer() {
    timerSequence = start_routine(TimerSequence());
}

void TimerHelper::CancelTimer() {
    if (timerSequence) stop_routine(timerSequence);
}

eng::Routine TimerHelper::TimerSequence() {
    if (isRealtime)
        co_await eng::wait_real_seconds(duration);
    else
        co_await eng::wait_seconds(duration);
    callback.raise();
}

}  // namespace game
