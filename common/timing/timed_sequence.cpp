/*
 * Drives a timed run as a coroutine on the owning behaviour. CreateSequence builds a shared
 * sequence and calls Begin, which starts SequenceExecution and keeps its handle for Stop. The
 * coroutine adds each frame's delta to the elapsed time, reports progress and finishes once the
 * delay is passed. It reads the delay and callbacks from the object as it goes, so changes made
 * during the run take effect.
 */
#include "common/timing/timed_sequence.h"

#include "engine/world/world.h"

namespace game {

TimedSequence::TimedSequence(eng::Behaviour* owner, float delay, float step, Callback startCallback,
                             ProgressCallback actionCallback, Callback endCallback)
    : _behaviour(owner),
      _delay(delay),
      _step(step),
      _startCallback(std::move(startCallback)),
      _actionCallback(std::move(actionCallback)),
      _endCallback(std::move(endCallback)) {}

std::shared_ptr<TimedSequence> TimedSequence::CreateSequence(eng::Behaviour* owner, float delay,
                                                             float step, Callback startCallback,
                                                             ProgressCallback actionCallback,
                                                             Callback endCallback) {
    auto s = std::make_shared<TimedSequence>(owner, delay, step, std::move(startCallback),
                                             std::move(actionCallback), std::move(endCallback));
    // Begin has to follow make_shared: weak_from_this finds an owner only once a shared pointer
    // holds the object, and the run needs that owner to keep the sequence alive.
    s->Begin();
    return s;
}

std::shared_ptr<TimedSequence> TimedSequence::CreateSequence(eng::Behaviour* owner, float delay,
                                                             Callback callback) {
    return CreateSequence(owner, delay, 0.0f, nullptr, nullptr, std::move(callback));
}

void TimedSequence::Begin() {
    // A sequence the caller keeps by value (not through a shared pointer) must outlive its run.
    _routine = _behaviour->start_routine(SequenceExecution(this, weak_from_this().lock()));
}

void TimedSequence::Stop() {
    if (_routine) _behaviour->stop_routine(_routine);
}

eng::Routine TimedSequence::SequenceExecution(TimedSequence* self,
                                              std::shared_ptr<TimedSequence> keep) {
    (void)keep;  // held by the coroutine frame for the life of the run
    const eng::Time& time = self->_behaviour->world().time();
    self->_running = true;
    self->_time = 0;
    if (self->_startCallback) self->_startCallback();
    const bool stepped = self->_step > 0;
    float stepCounter = 0;
    for (;;) {
        // A delay of 0 still waits one frame, because the elapsed time starts at 0 and 0 is not
        // greater than 0.
        if (self->_time > self->_delay) {
            // The last progress call passes the delay itself, not the overshot elapsed time.
            if (self->_actionCallback) self->_actionCallback(self->_delay);
            if (self->_endCallback) {
                Callback end = self->_endCallback;  // the callback may replace itself
                end();
            }
            self->_running = false;
            co_return;
        }
        co_await eng::next_frame();
        const float dt = time.delta;
        if (stepped) {
            stepCounter += dt;
            self->_time += dt;
            if (stepCounter >= self->_step) {
                // The excess is dropped, not carried over: with a step of 0.1 and frames of 0.04,
                // calls come at 0.12 and 0.24.
                stepCounter = 0;
                if (self->_actionCallback) self->_actionCallback(self->_time);
            }
        } else {
            self->_time += dt;
            if (self->_actionCallback) self->_actionCallback(self->_time);
        }
    }
}

}  // namespace game
