#include "engine/input/scripted_input.h"

#include <algorithm>

namespace eng {

ScriptedInput& ScriptedInput::add(Event e) {
    // Appended; the unfed part is put in time order once, when it is next read (a sorted insert
    // per event made long scripts in reverse order quadratic to load).
    if (!events_.empty() && e.time < events_.back().time) unsorted_ = true;
    events_.push_back(e);
    return *this;
}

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
ScriptedInput& ScriptedInput::key(double time, Key k, bool is_down) {
    Event e;
    e.time = time;
    e.kind = Event::Kind::Key;
    e.key = k;
    e.key_down = is_down;
    return add(e);
}

ScriptedInput& ScriptedInput::drag(double start, Vec2 from, Vec2 to, float duration, int steps,
                                   float hold, int finger_id) {
    if (steps < 1) steps = 1;
    down(start, from, finger_id);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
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
    while (next_ < events_.size() && events_[next_].time <= now) {
        const Event& e = events_[next_++];
        if (e.kind == Event::Kind::Touch)
            input.queue_touch(e.action, e.finger_id, e.position);
        else
            input.queue_key(e.key, e.key_down);
    }
}

}  // namespace eng
