/*
 * Turns raw input events into one snapshot per frame of touches, buttons, keys, typed characters
 * and the pad. The queue calls record what arrives between frames; begin_frame() then publishes
 * it, and the edge flags last until the next call. Touches go through apply(), and an event that
 * must wait for a later frame goes to carry_. With multi-touch off, one finger is tracked and the
 * latest one turned away is remembered in refused_, to take over if the tracked touch is
 * cancelled.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {
constexpr float kTapInterval = 0.3f;  // seconds between two taps that count as one multi-tap
constexpr float kTapRadius = 40.0f;   // pixels
constexpr int kMouseFinger = 0;
}  // namespace

Input::Input() {
    queue_.reserve(64);
    carry_.reserve(64);
    pending_.reserve(64);
}

void Input::queue_touch(TouchAction action, int finger_id, Vec2 position) {
    queue_.push_back({action, finger_id, position});
}

// Shifts y by the change in height, which keeps each point's distance from the top edge: going
// from 600 to 700, y 100 becomes 200, still 500 below the top. Both the live fingers and the
// published copies move.
void Input::set_screen_size(Vec2 size) {
    const float dy = size.y - screen_size_.y;
    if (dy != 0.0f) {
        for (Finger& f : fingers_)
            if (f.used) f.touch.position.y += dy;
        for (int i = 0; i < touch_count_; ++i)
            touches_[static_cast<std::size_t>(i)].position.y += dy;
        refused_.down_at.y += dy;
        refused_.at.y += dy;
        // A mouse position reported since the last call is taken to be in the new size already, so
        // only an older one shifts.
        if (!mouse_moved_) mouse_position_.y += dy;
    }
    mouse_moved_ = false;
    screen_size_ = size;
}

void Input::queue_mouse_move(Vec2 position) {
    mouse_position_ = position;
    mouse_moved_ = true;
    if (mouse_as_touch_ && button_state_[0]) queue_touch(TouchAction::Move, kMouseFinger, position);
}

void Input::queue_mouse_button(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    auto b = static_cast<std::size_t>(button);
    if (button_state_[b] == down) return;
    // The pressed and released flags stay set until begin_frame(), so a click that starts and ends
    // between two frames reads as down and up together, with held false.
    button_state_[b] = down;
    (down ? button_pressed_ : button_released_)[b] = true;
    if (mouse_as_touch_ && button == 0)
        queue_touch(down ? TouchAction::Down : TouchAction::Up, kMouseFinger, mouse_position_);
}

void Input::queue_key(Key k, bool down) {
    std::size_t i = index(k);
    // Dropping a repeated state keeps key auto-repeat from raising a new press.
    if (i >= key_state_.size() || key_state_[i] == down) return;
    key_state_[i] = down;
    (down ? key_pressed_ : key_released_)[i] = true;
}

void Input::queue_typed(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) typed_queued_.push_back(c);
}

void Input::queue_pad_connected(bool connected) {
    if (!connected) {
        // Replaces the whole pad, so a button held at this moment gives no up edge.
        pad_queued_ = Pad{};
        return;
    }
    pad_queued_.connected = true;
}

void Input::queue_pad_axis(PadAxis axis, float value) {
    const std::size_t i = index(axis);
    if (i >= kPadAxes || !pad_queued_.connected) return;
    // A NaN would pass through std::clamp unchanged, so non-finite values become 0 first.
    pad_queued_.axes[i] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::queue_pad_button(PadButton button, bool down) {
    const std::size_t i = index(button);
    if (i >= kPadButtons || !pad_queued_.connected) return;
    Button& b = pad_queued_.buttons[i];
    if (b.held == down) return;
    b.held = down;
    (down ? b.down : b.up) = true;
}

// This and the next two read the last begin_frame() snapshot; an unknown button number gives
// false.
bool Input::mouse_button(int button) const {
    return button >= 0 && button < kMouseButtons && buttons_[static_cast<std::size_t>(button)].held;
}
bool Input::mouse_button_down(int button) const {
    return button >= 0 && button < kMouseButtons && buttons_[static_cast<std::size_t>(button)].down;
}
bool Input::mouse_button_up(int button) const {
    return button >= 0 && button < kMouseButtons && buttons_[static_cast<std::size_t>(button)].up;
}

// Still finds a finger that ended this frame, because its slot is freed at the next begin_frame().
Input::Finger* Input::find_finger(int finger_id) {
    for (Finger& f : fingers_)
        if (f.used && f.touch.finger_id == finger_id) return &f;
    return nullptr;
}

Input::Finger* Input::claim_finger(int finger_id) {
    for (Finger& f : fingers_) {
        if (f.used) continue;
        f = Finger{};
        f.used = true;
        f.touch.finger_id = finger_id;
        // Slots are reused, so this rising number is what records the order of arrival.
        f.order = next_order_++;
        return &f;
    }
    return nullptr;  // more fingers than the platform reports: ignore the extra one
}

// Each press is compared with the one before it, not with the first: presses on one spot at 0,
// 0.25 and 0.5 s count 1, 2, 3, and one at 0.9 s starts again at 1.
int Input::tap_count_for(Vec2 position) {
    bool repeat = clock_ - last_tap_time_ <= kTapInterval &&
                  glm::length(position - last_tap_position_) <= kTapRadius;
    last_tap_count_ = repeat ? last_tap_count_ + 1 : 1;
    last_tap_time_ = clock_;
    last_tap_position_ = position;
    return last_tap_count_;
}

// Returns false when the event must wait, and the caller then carries it over. Ignored events
// return true, so they are not tried again.
bool Input::apply(const RawTouch& e) {
    Finger* f = find_finger(e.finger_id);
    // A finger changes phase at most once a frame: anything after its begin or its end in this
    // frame waits for the next one.
    if (f && (f->blocked || (f->changed && f->touch.phase != TouchPhase::Moved))) {
        // Blocks the finger's later events too, or they would overtake the waiting one. A Down and
        // Up queued together show as Began in this frame and Ended in the next.
        f->blocked = true;
        return false;
    }
    switch (e.action) {
        case TouchAction::Down: {
            if (f) return true;  // already down: a duplicate report
            if (!multi_touch_ && tracked_finger_ != kNoFinger) {  // ignored finger
                refused_ = {true, false, e.finger_id, e.position, e.position, 0.0f};
                return true;
            }
            f = claim_finger(e.finger_id);
            if (!f) return true;
            if (!multi_touch_) tracked_finger_ = e.finger_id;
            f->touch.position = e.position;
            f->touch.delta_position = Vec2(0.0f);
            f->touch.phase = TouchPhase::Began;
            f->touch.tap_count = tap_count_for(e.position);
            f->changed = true;
            return true;
        }
        case TouchAction::Move:
            if (!f) {
                if (refused_.active && refused_.finger_id == e.finger_id) refused_.at = e.position;
                return true;
            }
            // Adds up over the frame: moves from x 10 to 14 to 20 give a delta of 10.
            f->touch.delta_position += e.position - f->touch.position;
            f->touch.position = e.position;
            f->touch.phase = TouchPhase::Moved;
            f->changed = true;
            return true;
        case TouchAction::Up:
        case TouchAction::Cancel:
            if (!f) {
                if (refused_.active && refused_.finger_id == e.finger_id) {
                    // A lifted finger stays eligible for a short while, which hand_on_refused()
                    // limits; a cancel or a second lift drops it.
                    refused_.active = e.action == TouchAction::Up && !refused_.released;
                    refused_.released = true;
                    refused_.at = e.position;
                    refused_.released_time = clock_;
                }
                return true;
            }
            f->touch.delta_position += e.position - f->touch.position;
            f->touch.position = e.position;
            f->touch.phase =
                e.action == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
            f->changed = true;
            return true;
    }
    return true;
}

void Input::begin_frame(float dt) {
    // Advances first, because tap counting and the refused finger's time limit read it.
    clock_ += dt;

    // Last frame's ended fingers leave; the others start the frame unchanged.
    bool hand_on = false;
    for (Finger& f : fingers_) {
        if (!f.used) continue;
        if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Cancelled) {
            if (tracked_finger_ == f.touch.finger_id) {
                tracked_finger_ = kNoFinger;
                // Only a cancelled touch hands over; a normal lift also forgets the refused
                // finger.
                hand_on = f.touch.phase == TouchPhase::Cancelled;
                if (!hand_on) refused_.active = false;
            }
            f.used = false;
            continue;
        }
        f.changed = false;
        f.blocked = false;
        f.touch.delta_position = Vec2(0.0f);
        f.since_change += dt;
    }

    // Events carried from the last frame come first, then this frame's, in arrival order.
    std::swap(carry_, pending_);
    // After the swap pending_ holds last frame's leftovers, and carry_ is emptied to collect this
    // frame's.
    carry_.clear();
    if (hand_on) hand_on_refused();
    for (const RawTouch& e : pending_)
        if (!apply(e)) carry_.push_back(e);
    pending_.clear();
    for (const RawTouch& e : queue_)
        if (!apply(e)) carry_.push_back(e);
    queue_.clear();

    for (Finger& f : fingers_) {
        if (!f.used) continue;
        if (f.changed) {
            // Covers the still frames as well: two without a change and then a move, at 0.02 s
            // each, give 0.06.
            f.touch.delta_time = f.since_change;
            f.since_change = 0.0f;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
    // Copies the fingers, so it must follow the phase updates above.
    collect_touches();

    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Copying the edge flags and then clearing them makes each edge last one frame.
        buttons_[i] = {button_state_[i], button_pressed_[i], button_released_[i]};
        button_pressed_[i] = button_released_[i] = false;
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i] = {key_state_[i], key_pressed_[i], key_released_[i]};
        key_pressed_[i] = key_released_[i] = false;
    }
    typed_.swap(typed_queued_);
    typed_queued_.clear();
    pad_ = pad_queued_;
    // Clears only the edges; held buttons and axes carry on into the next frame.
    for (Button& b : pad_queued_.buttons) b.down = b.up = false;
}

// Replays the refused finger as a new press from where it went down. The Down is applied this
// frame, and the Move and Up wait for the next. A finger lifted 0.2 s ago still counts, one lifted
// 0.4 s ago does not.
void Input::hand_on_refused() {
    const Refused r = refused_;
    refused_.active = false;
    if (!r.active || (r.released && clock_ - r.released_time > kTapInterval)) return;
    // Ahead of this frame's events: they may already move or lift this very finger.
    std::vector<RawTouch> press{{TouchAction::Down, r.finger_id, r.down_at}};
    if (r.at != r.down_at) press.push_back({TouchAction::Move, r.finger_id, r.at});
    if (r.released) press.push_back({TouchAction::Up, r.finger_id, r.at});
    pending_.insert(pending_.begin(), press.begin(), press.end());
}

// Slot order can differ from arrival order: if A and B are down, A leaves and C takes its slot,
// the sort still puts B before C.
void Input::collect_touches() {
    touch_count_ = 0;
    std::array<const Finger*, kMaxTouches> live{};
    for (const Finger& f : fingers_)
        if (f.used) live[static_cast<std::size_t>(touch_count_++)] = &f;
    // Insertion sort by the order the fingers went down; at most kMaxTouches entries.
    for (int i = 1; i < touch_count_; ++i)
        for (int j = i; j > 0 && live[static_cast<std::size_t>(j - 1)]->order >
                                     live[static_cast<std::size_t>(j)]->order;
             --j)
            std::swap(live[static_cast<std::size_t>(j - 1)], live[static_cast<std::size_t>(j)]);
    for (int i = 0; i < touch_count_; ++i)
        touches_[static_cast<std::size_t>(i)] = live[static_cast<std::size_t>(i)]->touch;
}

// Drops everything held without reporting an Ended touch or an up edge.
void Input::reset() {
    queue_.clear();
    carry_.clear();
    pending_.clear();
    for (Finger& f : fingers_) f = Finger{};
    touch_count_ = 0;
    tracked_finger_ = kNoFinger;
    refused_ = {};
    button_state_.fill(false);
    button_pressed_.fill(false);
    button_released_.fill(false);
    buttons_.fill(Button{});
    key_state_.fill(false);
    key_pressed_.fill(false);
    key_released_.fill(false);
    keys_.fill(Button{});
    typed_queued_.clear();
    typed_.clear();
    // Kept across the reset because axis and button reports are ignored while the pad is
    // disconnected.
    const bool connected = pad_queued_.connected;
    pad_ = pad_queued_ = Pad{};
    pad_.connected = pad_queued_.connected = connected;
}

}  // namespace eng
