#pragma once
// The world's input step: at the start of every frame a feed (the SDL backend, a scripted input)
// queues what happened since the last frame, and the Input turns it into this frame's state.
#include "engine/input/input.h"
#include "engine/time/services.h"
#include "engine/time/time.h"

namespace eng {

// A source of raw input events; `now` is the world's unscaled time in seconds.
class InputFeed {
  public:
    virtual ~InputFeed() = default;
    virtual void feed(Input& input, float now) = 0;
    // The same with the engine's double clock; feeds whose times must stay exact over long
    // sessions (scripts) override it.
    virtual void feed_clock(Input& input, double now) { feed(input, static_cast<float>(now)); }
};

class FrameInput final : public InputPoller {
  public:
    explicit FrameInput(Input& input, InputFeed* feed = nullptr) : input_(input), feed_(feed) {}
    void set_feed(InputFeed* feed) { feed_ = feed; }
    void poll(const Time& time) override {
        if (feed_) feed_->feed_clock(input_, time.unscaled_clock);
        input_.begin_frame(time.unscaled_delta);
    }

  private:
    Input& input_;
    InputFeed* feed_;
};

}  // namespace eng
