/*
 * Turns touches into one finger's hold on the handle, from which come a centre, a handle offset
 * and a shaped direction. The frame hook and the synced readers meet in refresh, which runs update
 * once for a frame number, so whichever asks first does the work and the rest see the same result.
 * update either follows the finger it holds or looks for a new press, then measures that finger
 * from the centre in radii. Positions stay in pixels throughout; units() converts the settings
 * when a canvas is set.
 */
#include "engine/ui/joystick.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/world/world.h"

namespace eng {

void Joystick::on_enable() {
    // Set here as well because release leaves the centre alone in Fixed mode.
    center_ = fixed_center * units();
    release();
}

void Joystick::on_disable() {
    release();
}

void Joystick::release() {
    held_ = false;
    handle_offset_ = Vec2(0.0f);
    direction_ = Vec2(0.0f);
    if (mode != JoystickMode::Fixed) center_ = fixed_center * units();
}

void Joystick::on_frame() {
    sync();
}

// Readers are const, but the reading of a frame is computed on first use in that frame.
// Joysticks are never created const, so the cast is sound.
void Joystick::sync() const {
    const_cast<Joystick*>(this)->refresh();
}

void Joystick::refresh() {
    // A disabled joystick must not grab a finger when someone reads it; it keeps the zeros release
    // left.
    if (!alive() || !enabled()) return;
    World& w = world();
    if (synced_frame_ == w.time().frame_count) return;
    const Input* input = w.services().get<Input>();
    if (!input) return;
    update(*input, w.services().get<EventSystem>());
    // Marked only after a real update, so a call that found no Input is tried again within the
    // same frame.
    synced_frame_ = w.time().frame_count;
}

Vec2 Joystick::direction() const {
    sync();
    return direction_;
}
bool Joystick::held() const {
    sync();
    return held_;
}
float Joystick::units() const {
    const Canvas* c = canvas.get();
    return c ? c->scale_factor() : 1.0f;
}

float Joystick::radius_pixels() const {
    return (radius > 0.0f ? radius : 1.0f) * units();
}

Vec2 Joystick::background_center() const {
    sync();
    return center_;
}
Vec2 Joystick::handle_position() const {
    sync();
    return center_ + handle_offset_;
}
bool Joystick::background_visible() const {
    return mode == JoystickMode::Fixed || held();
}

ScreenRect Joystick::press_area() const {
    const Canvas* c = canvas.get();
    return c ? ScreenRect{Vec2(0.0f), c->screen_size()} : touch_area;
}

void Joystick::update(const Input& input, const EventSystem* events) {
    const Vec2 screen = input.screen_size();
    // With y up, keeping the distance to the top edge means adding the height change: from 960 to
    // 1080, a centre at 200 moves to 320, still 760 below the top. The first update has no earlier
    // height to compare.
    if (held_ && mode != JoystickMode::Fixed && screen_.y > 0.0f) center_.y += screen.y - screen_.y;
    screen_ = screen;
    const Touch* touch = nullptr;
    if (held_) {
        for (int i = 0; i < input.touch_count(); ++i)
            if (input.touch(i).finger_id == finger_) touch = &input.touch(i);
        if (!touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Cancelled) {
            release();
            return;
        }
    } else {
        const ScreenRect area = press_area();
        for (int i = 0; i < input.touch_count() && !touch; ++i) {
            const Touch& t = input.touch(i);
            // Only a touch that begins inside the area grabs; one sliding in from outside is
            // ignored.
            if (t.phase != TouchPhase::Began || !area.contains(t.position)) continue;
            if (events && events->is_point_over_element(t.position)) continue;
            touch = &t;
        }
        if (!touch) return;
        held_ = true;
        finger_ = touch->finger_id;
        center_ = mode == JoystickMode::Fixed ? fixed_center * units() : touch->position;
    }

    const float r = radius_pixels();
    Vec2 raw = (touch->position - center_) / r;
    float m = glm::length(raw);
    if (mode == JoystickMode::Dynamic && m > handle_range) {
        // The background trails the finger so that the handle stays at the edge.
        center_ += raw / m * (m - handle_range) * r;
        // Measured again from the moved centre: at radius 100 and range 1, a finger 150 pixels out
        // pulls the centre 50 along, and the length drops from 1.5 to 1.
        raw = (touch->position - center_) / r;
        m = glm::length(raw);
    }
    direction_ = shape(raw);
    float range = handle_range > 0.0f ? handle_range : 1.0f;
    // Uses the unshaped offset, so the handle follows the finger even inside the dead zone or
    // along a disabled axis.
    handle_offset_ = (m > range ? raw / m * range : raw) * r;
}

Vec2 Joystick::shape(Vec2 raw) const {
    float range = handle_range > 0.0f ? handle_range : 1.0f;
    Vec2 v = raw / range;
    float m = glm::length(v);
    if (m <= dead_zone || m == 0.0f) return Vec2(0.0f);
    if (m > 1.0f) v /= m;
    if (!(axes & kJoystickHorizontal)) v.x = 0.0f;
    if (!(axes & kJoystickVertical)) v.y = 0.0f;
    if (v == Vec2(0.0f)) return v;
    // Unsigned, 0 for up to 180 for down; the clamp keeps rounding from handing acos a value
    // outside its domain.
    float angle = std::acos(glm::clamp(v.y / glm::length(v), -1.0f, 1.0f)) * kRad2Deg;
    Vec2 out = v;
    if (snap_x) out.x = snap(v.x, angle, true);
    if (snap_y) out.y = snap(v.y, angle, false);
    return out;
}

float Joystick::snap(float value, float angle_from_up, bool horizontal) const {
    if (value == 0.0f) return 0.0f;
    float sign = value > 0.0f ? 1.0f : -1.0f;
    if (axes != kJoystickBothAxes) return sign;
    // Eight sectors of 45 degrees: an axis reads 0 in the two sectors that point along the other.
    if (horizontal) return (angle_from_up < 22.5f || angle_from_up > 157.5f) ? 0.0f : sign;
    // At 20 degrees from up, x snaps to 0 and y to 1; at 45 both keep their sign.
    return (angle_from_up > 67.5f && angle_from_up < 112.5f) ? 0.0f : sign;
}

}  // namespace eng
