#include "engine/ui/keyboard_gamepad_aim.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/event_system.h"
#include "engine/world/world.h"

namespace eng {

namespace {
// Full power must not be lost to rounding at the joystick's edge.
constexpr float kFullReach = 1.02f;

Vec2 heading_vector(float degrees) {
    const float a = degrees * kDeg2Rad;
    return {std::cos(a), std::sin(a)};
}

// Into (-180, 180].
float wrap_degrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float snap(float v, float step) {
    return step > 0.0f ? std::round(v / step) * step : v;
}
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
    Vec2 d{0.0f};
    if (input.key(Key::D)) d.x += 1.0f;
    if (input.key(Key::A)) d.x -= 1.0f;
    if (input.key(Key::W)) d.y += 1.0f;
    if (input.key(Key::S)) d.y -= 1.0f;
    return d;
}

unsigned KeyboardGamepadAim::key_mask(const Input& input) {
    unsigned m = 0;
    if (input.key(Key::W)) m |= 1u;
    if (input.key(Key::A)) m |= 2u;
    if (input.key(Key::S)) m |= 4u;
    if (input.key(Key::D)) m |= 8u;
    return m;
}

bool KeyboardGamepadAim::settling_release(unsigned mask, float dt) {
    const bool pressed = (mask & ~keys_mask_) != 0;
    const bool let_go = (keys_mask_ & ~mask) != 0;
    keys_mask_ = mask;
    if (pressed) {
        release_timer_ = -1.0f;  // a new key aims at once
    } else if (let_go && release_timer_ < 0.0f) {
        if (mask == 0) return false;  // all let go together
        release_timer_ = 0.0f;
        power_at_release_ = power_;
    } else if (release_timer_ >= 0.0f) {
        release_timer_ += dt;
    }
    const bool settling = release_timer_ >= 0.0f && release_timer_ < diagonal_release_seconds;
    if (mask == 0) {
        // The rest followed in time: the aim is the one from before the first release.
        if (settling) power_ = power_at_release_;
        release_timer_ = -1.0f;
    }
    return settling;
}

bool KeyboardGamepadAim::covered(const Input&) const {
    const auto* events = world().services().get<EventSystem>();
    const Joystick* j = joystick.get();
    return events && j && events->is_point_over_element(j->press_area().center());
}

bool KeyboardGamepadAim::adjust(const Input& input, float dt) {
    struct Control {
        Key key;
        PadButton pad;
    };
    static constexpr Control kControls[kAdjusts] = {{Key::Left, PadButton::DPadLeft},
                                                    {Key::Right, PadButton::DPadRight},
                                                    {Key::Up, PadButton::DPadUp},
                                                    {Key::Down, PadButton::DPadDown}};
    const bool fine = input.key(Key::Shift) || input.pad_button(PadButton::LeftShoulder);
    const float scale = fine ? kFineFactor : 1.0f;
    bool acted = false;
    for (int a = 0; a < kAdjusts; ++a) {
        const Control& c = kControls[a];
        const bool pad = input.pad_connected();
        const bool held = input.key(c.key) || (pad && input.pad_button(c.pad));
        const bool down = input.key_down(c.key) || (pad && input.pad_button_down(c.pad));
        float& t = held_for_[static_cast<std::size_t>(a)];
        // A press let go within the frame still counts.
        if (!held && !down) {
            t = 0.0f;
            continue;
        }
        const bool turn = a == TurnLeft || a == TurnRight;
        const float sign = a == TurnLeft || a == PowerUp ? 1.0f : -1.0f;
        float amount = 0.0f;
        if (down) {
            t = 0.0f;
            amount = (turn ? turn_step_degrees : power_step) * scale;
        } else {
            t += dt;
            if (t >= repeat_delay_seconds)
                amount = (turn ? turn_degrees_per_second : power_per_second) * scale * dt;
        }
        if (amount == 0.0f) continue;
        acted = true;
        if (turn) {
            heading_ = wrap_degrees(heading_ + sign * amount);
            // Presses land on the grid of the fine step, so that the same presses give the same
            // aim whatever was held before.
            if (down) heading_ = snap(heading_, turn_step_degrees * kFineFactor);
        } else {
            power_ = std::clamp(power_ + sign * amount, 0.0f, 1.0f);
            if (down) power_ = std::clamp(snap(power_, power_step * kFineFactor), 0.0f, 1.0f);
        }
    }
    return acted;
}

void KeyboardGamepadAim::update(Input& input, float dt) {
    Joystick* j = joystick.get();
    if (!j) return;

    if (source_ == Source::Pad && !input.pad_connected()) {
        end(input, TouchAction::Cancel);
        return;
    }
    // A panel opened over an aim (the pause menu) takes the keys: the aim is called off rather
    // than launched by the key that presses the panel's button.
    if (source_ != Source::None && covered(input)) {
        end(input, TouchAction::Cancel);
        return;
    }

    const Vec2 keys = key_direction(input);
    const bool keys_held = keys != Vec2(0.0f);
    // A mouse press while the keys' aim rests (no key of it held) calls that aim off, so the
    // mouse is never shut out by an aim left waiting for Space. The keys' finger held the
    // pointer this frame; Input hands the refused press on once that finger is cancelled, so the
    // same press goes on to aim or click.
    if (source_ == Source::Keys && key_mask(input) == 0 && !input.key(Key::Left) &&
        !input.key(Key::Right) && !input.key(Key::Up) && !input.key(Key::Down) &&
        input.mouse_button_down(0)) {
        keys_were_held_ = false;
        end(input, TouchAction::Cancel);
        return;
    }
    // Keys that went down while something covered the joystick start the aim once it is free,
    // so a key pressed as the level comes up is not lost for as long as it is held.
    const bool fresh_keys = keys_held && (!keys_were_held_ || keys_refused_);
    keys_were_held_ = keys_held;
    if (!keys_held) keys_refused_ = false;
    const bool settling = settling_release(key_mask(input), dt);

    Vec2 stick = input.pad_connected() ? input.pad_stick() : Vec2(0.0f);
    const float deflection = length(stick);
    if (deflection <= stick_dead_zone)
        stick = Vec2(0.0f);
    else if (deflection > 1.0f)
        stick /= deflection;
    if (stick == Vec2(0.0f)) stick_centred_ = true;

    const bool precise_keys = input.key_down(Key::Left) || input.key_down(Key::Right) ||
                              input.key_down(Key::Up) || input.key_down(Key::Down);
    const bool precise_pad =
        input.pad_connected() &&
        (input.pad_button_down(PadButton::DPadLeft) ||
         input.pad_button_down(PadButton::DPadRight) || input.pad_button_down(PadButton::DPadUp) ||
         input.pad_button_down(PadButton::DPadDown));
    if (source_ == Source::None &&
        (fresh_keys || precise_keys || precise_pad || (stick != Vec2(0.0f) && stick_centred_))) {
        if (covered(input)) {
            // A panel over the game takes these keys; nothing aims under it.
            if (fresh_keys) keys_refused_ = true;
        } else if (fresh_keys || precise_keys) {
            keys_refused_ = false;
            press(input, Source::Keys);
        } else {
            press(input, Source::Pad);
        }
    }

    if (source_ == Source::Keys && keys_held) {
        if (fresh_keys) power_ = 0.0f;
        const float rise = power_rise_seconds > 0.0f ? dt / power_rise_seconds : 1.0f;
        power_ = std::min(1.0f, power_ + rise);
        if (!settling) {
            const Vec2 heading = normalized(keys);
            heading_ = std::atan2(heading.y, heading.x) * kRad2Deg;
            point(input, heading * power_);
        }
    } else if (source_ == Source::Pad && stick != Vec2(0.0f)) {
        heading_ = std::atan2(stick.y, stick.x) * kRad2Deg;
        power_ = std::min(1.0f, length(stick));
        point(input, stick);
    }
    if (source_ != Source::None && adjust(input, dt))
        point(input, heading_vector(heading_) * power_);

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
    anchor_ = joystick.get()->press_area().center();
    input.queue_touch(TouchAction::Down, kFingerId, anchor_);
}

// Where the finger must be for the joystick to read `aim`.
Vec2 KeyboardGamepadAim::finger_at(Vec2 aim) const {
    const Joystick* j = joystick.get();
    const float radius = j && j->radius > 0.0f ? j->radius : 1.0f;
    const float range = j && j->handle_range > 0.0f ? j->handle_range : 1.0f;
    // A full aim with radius 100 and range 1 lands 102 pixels out, and the joystick limits the
    // reading to 1.
    const float reach = length(aim) >= 1.0f ? kFullReach : 1.0f;
    return anchor_ + aim * reach * radius * range;
}

void KeyboardGamepadAim::point(Input& input, Vec2 aim) {
    if (aim == aim_) return;
    aim_ = aim;
    input.queue_touch(TouchAction::Move, kFingerId, finger_at(aim));
}

void KeyboardGamepadAim::end(Input& input, TouchAction how) {
    // Queued before aim_ is cleared, so the finger lifts where it last pointed.
    input.queue_touch(how, kFingerId, finger_at(aim_));
    source_ = Source::None;
    aim_ = Vec2(0.0f);
}

}  // namespace eng
