#pragma once
// TimedSequence runs callbacks over a span of scaled game time on an owning behaviour's scheduler:
// an optional start callback at once, an optional progress callback every frame (or every `step`
// seconds), and an optional end callback in the first frame in which the elapsed time strictly
// exceeds the delay. Every delayed action of the game is built on it.
//
// The run shares ownership of the sequence, so a caller may drop what CreateSequence returns. The
// run stops with Stop() (no further callback; IsRunning stays true) or with its owner's destruction
// or deactivation.
#include <functional>
#include <memory>

#include "engine/scene/component.h"

namespace game {

class TimedSequence : public std::enable_shared_from_this<TimedSequence> {
  public:
    using Callback = std::function<void()>;
    using ProgressCallback = std::function<void(float)>;

    TimedSequence(eng::Behaviour* owner, float delay, float step, Callback startCallback,
                  ProgressCallback actionCallback, Callback endCallback);

    static std::shared_ptr<TimedSequence> CreateSequence(eng::Behaviour* owner, float delay,
                                                         float step, Callback startCallback,
                                                         ProgressCallback actionCallback,
                                                         Callback endCallback);
    static std::shared_ptr<TimedSequence> CreateSequence(eng::Behaviour* owner, float delay,
                                                         Callback callback);

    void Begin();
    void Stop();
    void UpdateTiming(float delay, float step) {
        _delay = delay;
        _step = step;
    }
    void SetStartCallback(Callback c) { _startCallback = std::move(c); }
    void SetActionCallback(ProgressCallback c) { _actionCallback = std::move(c); }
    void SetEndCallback(Callback c) { _endCallback = std::move(c); }

    float Duration() const { return _delay; }
    bool IsRunning() const { return _running; }

  private:
    static eng::Routine SequenceExecution(TimedSequence* self, std::shared_ptr<TimedSequence> keep);

    eng::RoutineHandle _routine;
    bool _running = false;
    eng::Behaviour* _behaviour;
    float _delay;
    float _time = 0;
    float _step;
    Callback _startCallback;
    ProgressCallback _actionCallback;
    Callback _endCallback;
};

}  // namespace game
