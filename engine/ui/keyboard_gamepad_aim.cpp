#include "engine/ui/keyboard_gamepad_aim.h"

#include <algorithm>

#include "engine/world/world.h"

namespace eng {

namespace {
// Full power must not be lost to rounding at the joystick's edge.
constexpr float kFullReach = 1.02f;
}  // namespace

void KeyboardGamepadAim::on_disable() {
    // A finger left down would hold the joystick for good.
    if (source_ == Source::None || !alive()) return;
    if (Input* input = world().services().get<Input>()) end(*input, TouchAction::Cancel);
}

void KeyboardGamepadAim::on_frame() {
    if (Input* input = world().services().get<Input>())
        update(*input, world().time().unscaled_delta);
}

Vec2 KeyboardGamepadAim::key_direction(const Input& input) {
    const auto held = [&input](Key a, Key b) { return input.key(a) || input.key(b); };
    Vec2 d{0.0f};
    if (held(Key::Right, Key::D)) d.x += 1.0f;
    if (held(Key::Left, Key::A)) d.x -= 1.0f;
    if (held(Key::Up, Key::W)) d.y += 1.0f;
    if (held(Key::Down, Key::S)) d.y -= 1.0f;
    return d;
}

void KeyboardGamepadAim::update(Input& input, float dt) {
    Joystick* j = joystick.get();
    if (!j) return;

    if (source_ == Source::Pad && !input.pad_connected()) {
        end(input, TouchAction::Cancel);
        return;
    }

    const Vec2 keys = key_direction(input);
    const bool keys_held = keys != Vec2(0.0f);
    const bool fresh_keys = keys_held && !keys_were_held_;
    keys_were_held_ = keys_held;

    Vec2 stick = input.pad_connected() ? input.pad_stick() : Vec2(0.0f);
    const float deflection = length(stick);
    if (deflection <= stick_dead_zone)
        stick = Vec2(0.0f);
    else if (deflection > 1.0f)
        stick /= deflection;
    if (stick == Vec2(0.0f)) stick_centred_ = true;

    if (source_ == Source::None) {
        if (fresh_keys)
            press(input, Source::Keys);
        else if (stick != Vec2(0.0f) && stick_centred_)
            press(input, Source::Pad);
    }

    if (source_ == Source::Keys && keys_held) {
        if (fresh_keys) key_power_ = 0.0f;
        const float rise = power_rise_seconds > 0.0f ? dt / power_rise_seconds : 1.0f;
        key_power_ = std::min(1.0f, key_power_ + rise);
        key_heading_ = normalized(keys);
        point(input, key_heading_ * key_power_);
    } else if (source_ == Source::Pad && stick != Vec2(0.0f)) {
        point(input, stick);
    }

    const bool launch = input.key_down(Key::Space) || input.key_down(Key::Enter) ||
                        input.pad_button_down(PadButton::South);
    if (source_ != Source::None && launch) {
        if (source_ == Source::Pad) stick_centred_ = false;
        end(input, TouchAction::Up);
    }
}

void KeyboardGamepadAim::press(Input& input, Source source) {
    source_ = source;
    aim_ = Vec2(0.0f);
    key_power_ = 0.0f;
    anchor_ = joystick.get()->touch_area.center();
    input.queue_touch(TouchAction::Down, kFingerId, anchor_);
}

// Where the finger must be for the joystick to read `aim`.
Vec2 KeyboardGamepadAim::finger_at(Vec2 aim) const {
    const Joystick* j = joystick.get();
    const float radius = j && j->radius > 0.0f ? j->radius : 1.0f;
    const float range = j && j->handle_range > 0.0f ? j->handle_range : 1.0f;
    const float reach = length(aim) >= 1.0f ? kFullReach : 1.0f;
    return anchor_ + aim * reach * radius * range;
}

void KeyboardGamepadAim::point(Input& input, Vec2 aim) {
    if (aim == aim_) return;
    aim_ = aim;
    input.queue_touch(TouchAction::Move, kFingerId, finger_at(aim));
}

void KeyboardGamepadAim::end(Input& input, TouchAction how) {
    input.queue_touch(how, kFingerId, finger_at(aim_));
    source_ = Source::None;
    aim_ = Vec2(0.0f);
}

}  // namespace eng
