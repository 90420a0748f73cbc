#pragma once
// A list of timed touch, key and game controller events fed into an Input as time passes. Tests
// and the headless replays drive the game with it; the times are unscaled seconds since the
// script's clock began, in double, as the engine's clock, so a script queued after hours of play
// fires on the same frames.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"

namespace eng {

class ScriptedInput final : public InputFeed {
  public:
    struct Event {
        double time = 0.0;  // seconds
        enum class Kind : unsigned char {
            Touch,
            Key,
            PadConnect,
            PadAxis,
            PadButton,
            Typed
        } kind = Kind::Touch;
        TouchAction action = TouchAction::Down;
        int finger_id = 0;
        Vec2 position{0.0f};
        Key key = Key::Space;
        bool key_down = true;  // also: pad button down, pad connected
        PadAxis axis = PadAxis::LeftX;
        PadButton button = PadButton::South;
        float value = 0.0f;  // pad axis
        char typed = 0;      // a typed character
    };

    // Single events. Events may be added in any order (each add is O(1); the list is sorted once
    // when next read); they are fed in time order, and events with equal times in the order they
    // were added. An event added after feeding began, earlier than one already fed, is fed next.
    ScriptedInput& down(double time, Vec2 position, int finger_id = 0);
    ScriptedInput& move(double time, Vec2 position, int finger_id = 0);
    ScriptedInput& up(double time, Vec2 position, int finger_id = 0);
    ScriptedInput& cancel(double time, Vec2 position, int finger_id = 0);
    ScriptedInput& key(double time, Key k, bool down);
    // A character typed on a keyboard (see Input::typed).
    ScriptedInput& type(double time, char c);
    ScriptedInput& pad_connected(double time, bool connected);
    ScriptedInput& pad_axis(double time, PadAxis axis, float value);
    ScriptedInput& pad_button(double time, PadButton button, bool down);
    // Both axes of the left stick at once.
    ScriptedInput& pad_stick(double time, Vec2 deflection);
    // A key (or a pad button) held from `time` for `duration` seconds.
    ScriptedInput& hold(double time, Key k, float duration);
    ScriptedInput& hold(double time, PadButton button, float duration);

    // A finger pressed at `from`, moved in `steps` even steps to `to` over `duration` seconds
    // and lifted there `hold` seconds later.
    ScriptedInput& drag(double start, Vec2 from, Vec2 to, float duration, int steps = 10,
                        float hold = 0.05f, int finger_id = 0);
    // A press and a lift at one point `duration` seconds apart.
    ScriptedInput& tap(double time, Vec2 position, float duration = 0.05f, int finger_id = 0);

    // Queues into `input` every event whose time is at or before `now` that was not fed yet.
    void feed(Input& input, float now) override { feed_clock(input, now); }
    void feed_clock(Input& input, double now) override;
    // Advances the script's own clock by dt and feeds (for tests that drive an Input directly).
    void advance(Input& input, float dt) {
        clock_ += dt;
        feed_clock(input, clock_);
    }

    bool finished() const { return next_ >= events_.size(); }
    double end_time() const {
        sort_pending();
        return events_.empty() ? 0.0 : events_.back().time;
    }
    double clock() const { return clock_; }
    const std::vector<Event>& events() const {
        sort_pending();
        return events_;
    }

  private:
    ScriptedInput& add(Event e);
    void sort_pending() const;

    // Sorted up to the first unfed event; the rest is sorted when unsorted_ is clear.
    mutable std::vector<Event> events_;
    mutable bool unsorted_ = false;
    std::size_t next_ = 0;
    double clock_ = 0.0;
};

}  // namespace eng
