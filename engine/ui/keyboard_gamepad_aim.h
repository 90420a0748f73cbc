#pragma once
// Aiming with the keyboard or a game controller, through the on-screen joystick: the keys and the
// stick move a finger of their own on the joystick, so everything that reads touches (the
// joystick's reading, the pointer's press and lift) sees one input whatever the player holds.
//
// Keyboard: the arrows or W A S D press the finger at the centre of the joystick's touch area
// and point it (diagonals by two keys); while a direction key is held the deflection grows from
// 0 to full over `power_rise_seconds`, and a fresh press after every direction key was let go
// starts again from 0. Letting go keeps the aim. Space or Enter lifts the finger: the launch.
// Game controller: the left stick presses the finger once it leaves the dead zone and deflects
// it as far as the stick is pushed; back in the dead zone the last deflection stays. The south
// button lifts the finger (Space and Enter work too). After a lift the stick must come back to
// the centre before it aims again. A controller that disconnects while it aims cancels the
// finger: no launch.
//
// The finger's events are queued while this frame runs, so the joystick reads them next frame.
// With multi-touch off (the game's setting) a mouse or touch already down wins, and the other way
// round: the rules never see two aims.
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/joystick.h"

namespace eng {

class KeyboardGamepadAim : public Component {
  public:
    // The finger id of this aim: below the mouse's 0 and the backends' finger ids (1 and up).
    static constexpr int kFingerId = -2;

    Ref<Joystick> joystick;           // the control to aim through; empty: does nothing
    float power_rise_seconds = 1.0f;  // held direction keys reach full deflection in this time
    float stick_dead_zone = 0.2f;     // stick deflections up to this length read as centred

    enum class Source { None, Keys, Pad };
    // Who holds the finger now.
    Source source() const { return source_; }
    // The deflection the finger is at (length up to 1).
    Vec2 aim() const { return aim_; }

    void on_disable() override;
    void on_frame() override;
    // One frame's work on a given input (the frame hook calls it with the world's input);
    // dt in unscaled seconds.
    void update(Input& input, float dt);

  private:
    static Vec2 key_direction(const Input& input);
    Vec2 finger_at(Vec2 aim) const;
    void press(Input& input, Source source);
    void point(Input& input, Vec2 aim);
    void end(Input& input, TouchAction how);

    Source source_ = Source::None;
    Vec2 aim_{0.0f};
    Vec2 key_heading_{0.0f, 1.0f};
    float key_power_ = 0.0f;
    bool keys_were_held_ = false;
    bool stick_centred_ = true;  // the stick came back to the centre since its last aim
    Vec2 anchor_{0.0f};
};

}  // namespace eng
