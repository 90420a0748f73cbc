#pragma once
// Aiming with the keyboard or a game controller, through the on-screen joystick: the keys and the
// stick move a finger of their own on the joystick, so everything that reads touches (the
// joystick's reading, the pointer's press and lift) sees one input whatever the player holds.
//
// Keyboard, quick: W A S D press the finger at the centre of where the joystick takes presses
// (on a canvas: the whole screen as it is this frame) and point it (diagonals by two keys);
// while one is held the deflection grows from 0 to full over
// `power_rise_seconds`, and a fresh press after every one of them was let go starts again from 0.
// Letting go keeps the aim. Fingers never lift two keys in the same frame: when some of the
// held keys are let go and the rest follow within `diagonal_release_seconds`, the aim stays as it
// was at the first release (a diagonal stays a diagonal); the keys still held take over the aim
// only once they are held on past that.
// Keyboard, precise: Left and Right turn the aim by `turn_step_degrees` a press (counter-clockwise
// and clockwise), Up and Down change the power by `power_step` a press; held past
// `repeat_delay_seconds` they go on at `turn_degrees_per_second` and `power_per_second`. Shift
// makes every step and speed a fifth. The precise keys start from the last aim (straight up at
// half power at first), so a quick direction can be refined and a throw repeated. Steps land on
// a grid of a fine step, so the same presses always give the same aim.
// Space or Enter lifts the finger: the launch.
// Game controller: the left stick presses the finger once it leaves the dead zone and deflects
// it as far as the stick is pushed; back in the dead zone the last deflection stays. The d-pad
// turns and sets the power as the arrows do, the left shoulder button making it fine. The south
// button lifts the finger (Space and Enter work too). After a lift the stick must come back to
// the centre before it aims again. A controller that disconnects while it aims cancels the
// finger at once: no launch.
//
// The finger's events are queued while this frame runs, so the joystick reads them next frame.
// With multi-touch off (the game's setting) a mouse or touch already down wins, and the other way
// round: the rules never see two aims. Nothing is pressed where another interface element covers
// the joystick's centre (a panel over the game), and an aim such a panel opens over is called off.
#include <array>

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
    float diagonal_release_seconds = 0.1f;  // keys let go this close together count as one release
    float stick_dead_zone = 0.2f;           // stick deflections up to this length read as centred
    float turn_step_degrees = 2.5f;         // one press of Left or Right (a fifth with Shift)
    float power_step = 0.05f;               // one press of Up or Down (a fifth with Shift)
    float turn_degrees_per_second = 45.0f;  // Left or Right held
    float power_per_second = 0.5f;          // Up or Down held
    float repeat_delay_seconds = 0.3f;      // a held key goes on after this long
    static constexpr float kFineFactor = 0.2f;

    enum class Source { None, Keys, Pad };
    // Who holds the finger now.
    Source source() const { return source_; }
    // The deflection the finger is at (length up to 1).
    Vec2 aim() const { return aim_; }
    // The precise aim: heading in degrees (0 right, 90 up) and power 0..1.
    float heading_degrees() const { return heading_; }
    float power() const { return power_; }

    void on_disable() override;
    void on_frame() override;
    // One frame's work on a given input (the frame hook calls it with the world's input);
    // dt in unscaled seconds.
    void update(Input& input, float dt);

  private:
    enum Adjust { TurnLeft, TurnRight, PowerUp, PowerDown, kAdjusts };
    static Vec2 key_direction(const Input& input);
    static unsigned key_mask(const Input& input);
    // Follows which direction keys are held; true while a partial release may yet turn out to be
    // the first of a diagonal's two (the aim then stays put).
    bool settling_release(unsigned mask, float dt);
    Vec2 finger_at(Vec2 aim) const;
    bool covered(const Input& input) const;
    void press(Input& input, Source source);
    void point(Input& input, Vec2 aim);
    void end(Input& input, TouchAction how);
    // The precise keys and d-pad of this frame: true when any of them acted.
    bool adjust(const Input& input, float dt);

    Source source_ = Source::None;
    Vec2 aim_{0.0f};
    float heading_ = 90.0f;  // degrees
    float power_ = 0.5f;
    bool keys_were_held_ = false;
    bool keys_refused_ = false;    // direction keys went down under a panel and are still held
    unsigned keys_mask_ = 0;       // the direction keys held last frame
    float release_timer_ = -1.0f;  // seconds since some keys were let go and others kept; < 0: none
    float power_at_release_ = 0.0f;  // the power when that happened
    bool stick_centred_ = true;      // the stick came back to the centre since its last aim
    Vec2 anchor_{0.0f};
    std::array<float, kAdjusts> held_for_{};  // seconds each precise control has been held
};

}  // namespace eng
