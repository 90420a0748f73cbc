/*
 * Replays a timeline of timed input events into an Input. The builder calls end in add(), which
 * appends to events_, and gestures such as drags and taps are broken down into single events, so
 * overlapping gestures interleave by time. feed_clock() puts the unfed part in order, then moves
 * the cursor next_ over the events that are due and passes each to the matching queue call. Fed
 * events stay in the list, so next_ alone separates them from pending ones. The reader sees the
 * effect once Input::begin_frame() has run.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace eng {

// Comparing with the last event is enough: while unsorted_ is clear the unfed part is in order, so
// its last event is its latest.
ScriptedInput& ScriptedInput::add(Event e) {
    // Appended; the unfed part is put in time order once, when it is next read (a sorted insert
    // per event made long scripts in reverse order quadratic to load).
    if (!events_.empty() && e.time < events_.back().time) unsorted_ = true;
    events_.push_back(e);
    return *this;
}

// Const because end_time() and events() need the order too, hence the mutable members. With events
// fed up to 5 s, one added at 3 s sorts to the front of the unfed part and goes out next.
void ScriptedInput::sort_pending() const {
    if (!unsorted_) return;
    // Stable: equal times keep the order they were added in. Fed events stay where they are.
    std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    unsorted_ = false;
}

ScriptedInput& ScriptedInput::down(double time, Vec2 position, int finger_id) {
    return add({time, Event::Kind::Touch, TouchAction::Down, finger_id, position});
}
ScriptedInput& ScriptedInput::move(double time, Vec2 position, int finger_id) {
    return add({time, Event::Kind::Touch, TouchAction::Move, finger_id, position});
}
ScriptedInput& ScriptedInput::up(double time, Vec2 position, int finger_id) {
    return add({time, Event::Kind::Touch, TouchAction::Up, finger_id, position});
}
ScriptedInput& ScriptedInput::cancel(double time, Vec2 position, int finger_id) {
    return add({time, Event::Kind::Touch, TouchAction::Cancel, finger_id, position});
}
namespace {
// An event of the given kind at `time`, its other fields at their defaults.
ScriptedInput::Event at(double time, ScriptedInput::Event::Kind kind) {
    ScriptedInput::Event e;
    e.time = time;
    e.kind = kind;
    return e;
}
}  // namespace

ScriptedInput& ScriptedInput::key(double time, Key k, bool is_down) {
    Event e = at(time, Event::Kind::Key);
    e.key = k;
    e.key_down = is_down;
    return add(e);
}
ScriptedInput& ScriptedInput::type(double time, char c) {
    Event e = at(time, Event::Kind::Typed);
    e.typed = c;
    return add(e);
}
ScriptedInput& ScriptedInput::pad_connected(double time, bool connected) {
    Event e = at(time, Event::Kind::PadConnect);
    e.key_down = connected;
    return add(e);
}
ScriptedInput& ScriptedInput::pad_axis(double time, PadAxis axis, float value) {
    Event e = at(time, Event::Kind::PadAxis);
    e.axis = axis;
    e.value = value;
    return add(e);
}
ScriptedInput& ScriptedInput::pad_button(double time, PadButton button, bool is_down) {
    Event e = at(time, Event::Kind::PadButton);
    e.button = button;
    e.key_down = is_down;
    return add(e);
}
ScriptedInput& ScriptedInput::pad_stick(double time, Vec2 deflection) {
    pad_axis(time, PadAxis::LeftX, deflection.x);
    return pad_axis(time, PadAxis::LeftY, deflection.y);
}
// With a duration of 0 both events share a time, and the stable sort keeps the press ahead of the
// release.
ScriptedInput& ScriptedInput::hold(double time, Key k, float duration) {
    key(time, k, true);
    return key(time + duration, k, false);
}
ScriptedInput& ScriptedInput::hold(double time, PadButton button, float duration) {
    pad_button(time, button, true);
    return pad_button(time + duration, button, false);
}

ScriptedInput& ScriptedInput::drag(double start, Vec2 from, Vec2 to, float duration, int steps,
                                   float hold, int finger_id) {
    // Avoids dividing by zero below and guarantees at least one move, which ends at `to`.
    if (steps < 1) steps = 1;
    down(start, from, finger_id);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        // With start 2, duration 1 and 4 steps the moves fall at 2.25, 2.5, 2.75 and 3; a hold of
        // 0.05 puts the lift at 3.05.
        move(start + duration * t, from + (to - from) * t, finger_id);
    }
    return up(start + duration + hold, to, finger_id);
}

ScriptedInput& ScriptedInput::tap(double time, Vec2 position, float duration, int finger_id) {
    down(time, position, finger_id);
    return up(time + duration, position, finger_id);
}

void ScriptedInput::feed_clock(Input& input, double now) {
    sort_pending();
    // An event exactly at `now` is due. Stopping at the first later one relies on the sort above:
    // with events at 0.25, 0.5 and 0.75, a `now` of 0.5 feeds two.
    while (next_ < events_.size() && events_[next_].time <= now) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Event::Kind::Touch:
                input.queue_touch(e.action, e.finger_id, e.position);
                break;
            case Event::Kind::Key:
                input.queue_key(e.key, e.key_down);
                break;
            case Event::Kind::PadConnect:
                input.queue_pad_connected(e.key_down);
                break;
            case Event::Kind::PadAxis:
                input.queue_pad_axis(e.axis, e.value);
                break;
            case Event::Kind::PadButton:
                input.queue_pad_button(e.button, e.key_down);
                break;
            case Event::Kind::Typed:
                input.queue_typed(e.typed);
                break;
        }
    }
}

}  // namespace eng
