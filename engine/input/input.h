#pragma once
// The engine's view of the player's fingers, mouse, keyboard and game controller for one frame.
//
// Backends (SDL, the scripted source of tests and replays) queue raw events as they happen;
// begin_frame() turns the queue into this frame's state, which stays fixed until the next
// begin_frame(): every reader in a frame sees the same answers and nothing is consumed.
//
// Screen coordinates are pixels, y grows upward, origin at the bottom-left corner.
// Fixed capacities keep the per-frame work free of allocation once the queue has warmed up.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int finger_id = 0;
    Vec2 position{0.0f};        // pixels
    Vec2 delta_position{0.0f};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tap_count = 1;        // 2 for a quick second tap near the first, and so on
    float delta_time = 0.0f;  // seconds since the touch last changed (position or phase)
};

// Raw finger actions queued by backends.
enum class TouchAction : std::uint8_t { Down, Move, Up, Cancel };

// Keys the game and the developer aids read; backends map their own codes onto these.
enum class Key : std::uint8_t {
    Escape,
    Space,
    Enter,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    R,
    N,
    P,
    S,
    M,
    W,
    A,
    D,
    F1,
    F2,
    F3,
    Tab,
    Shift,  // either shift key
    Count
};

// A game controller's buttons by position (south is A on most pads, cross on others), its d-pad
// and shoulder buttons, and the left stick's axes.
enum class PadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    Start,
    Back,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    LeftShoulder,
    RightShoulder,
    Count
};
enum class PadAxis : std::uint8_t { LeftX, LeftY, Count };

inline constexpr int kMaxTouches = 10;
inline constexpr int kMouseButtons = 3;

class Input {
  public:
    Input();

    // Settings.
    // Off (the game's choice): only one touch is reported; other fingers are ignored for
    // their whole life while the first one is down. One exception: when the reported finger
    // is cancelled (called off, not lifted), the last finger refused meanwhile is handed on
    // in its place if it is still down (it begins where it went down and moves to where it
    // is), or as a press and release if it was let go less than a tap interval ago; a
    // finger let go earlier is never pressed again.
    void set_multi_touch_enabled(bool on) { multi_touch_ = on; }
    bool multi_touch_enabled() const { return multi_touch_; }
    // On desktops the primary mouse button stands in for finger 0 (on by default).
    void set_mouse_as_touch(bool on) { mouse_as_touch_ = on; }
    bool mouse_as_touch() const { return mouse_as_touch_; }
    // The screen size in pixels (the headless screen is 540 x 960). Window systems give the
    // pointer's place from the top-left corner, and a window that changes height keeps its top
    // edge: the fingers down and the mouse stay as far from the top as they were (a mouse move
    // queued since the last call is already measured on the new screen).
    void set_screen_size(Vec2 size);
    Vec2 screen_size() const { return screen_size_; }
    // How far in from each edge (pixels) the screen is clear of notches and rounded corners;
    // all zero where nothing covers it.
    struct Insets {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    };
    void set_safe_insets(Insets insets) { safe_insets_ = insets; }
    Insets safe_insets() const { return safe_insets_; }

    // Backend side: queue events for the next begin_frame().
    void queue_touch(TouchAction action, int finger_id, Vec2 position);
    void queue_mouse_move(Vec2 position);
    void queue_mouse_button(int button, bool down);
    void queue_key(Key key, bool down);
    // A character typed on a keyboard, for text entry: a letter (given upper-cased) or a digit.
    // Other characters are ignored.
    void queue_typed(char c);
    // One game controller at a time (the backend picks it). A disconnect releases its buttons
    // and centres its axes without reporting releases. Axis values are clamped to -1..1 with x
    // right and y up; a non-finite value reads 0.
    void queue_pad_connected(bool connected);
    void queue_pad_axis(PadAxis axis, float value);
    void queue_pad_button(PadButton button, bool down);

    // Turns queued events into this frame's state. dt: unscaled seconds since the last frame.
    // A finger that goes down and up within one frame is reported as began in this frame and
    // ended in the next, so no reader misses either end of the touch.
    void begin_frame(float dt);

    // Touches of this frame, in the order their fingers went down.
    int touch_count() const { return touch_count_; }
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }

    // Mouse: position in pixels; button held, pressed this frame, released this frame.
    Vec2 mouse_position() const { return mouse_position_; }
    bool mouse_button(int button) const;
    bool mouse_button_down(int button) const;
    bool mouse_button_up(int button) const;

    // Keys: held, pressed this frame, released this frame.
    bool key(Key k) const { return keys_[index(k)].held; }
    bool key_down(Key k) const { return keys_[index(k)].down; }
    bool key_up(Key k) const { return keys_[index(k)].up; }
    // Characters typed this frame, in order (upper-case letters and digits); the same keys also
    // report as keys above where they have one.
    std::string_view typed() const { return typed_; }

    // Game controller: connected, the left stick (length up to about 1), buttons held, pressed
    // this frame, released this frame.
    bool pad_connected() const { return pad_.connected; }
    float pad_axis(PadAxis a) const { return pad_.axes[index(a)]; }
    Vec2 pad_stick() const { return {pad_axis(PadAxis::LeftX), pad_axis(PadAxis::LeftY)}; }
    bool pad_button(PadButton b) const { return pad_.buttons[index(b)].held; }
    bool pad_button_down(PadButton b) const { return pad_.buttons[index(b)].down; }
    bool pad_button_up(PadButton b) const { return pad_.buttons[index(b)].up; }

    // Forgets every finger, button and key, and centres the controller's axes (used when the
    // application loses focus; the controller stays connected).
    void reset();

  private:
    struct RawTouch {
        TouchAction action;
        int finger_id;
        Vec2 position;
    };
    struct Finger {
        bool used = false;     // a touch is reported for this finger
        bool changed = false;  // its position or phase changed this frame
        bool blocked = false;  // later events of this frame wait for the next one
        Touch touch;
        float since_change = 0.0f;
        std::uint64_t order = 0;
    };
    struct Button {
        bool held = false, down = false, up = false;
    };
    static constexpr int kNoFinger = -0x7fffffff;

    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t index(PadAxis a) { return static_cast<std::size_t>(a); }
    static std::size_t index(PadButton b) { return static_cast<std::size_t>(b); }
    Finger* find_finger(int finger_id);
    Finger* claim_finger(int finger_id);
    bool apply(const RawTouch& e);  // false: carry the event to the next frame
    void collect_touches();
    int tap_count_for(Vec2 position);

    bool multi_touch_ = true;
    bool mouse_as_touch_ = true;
    Vec2 screen_size_{540.0f, 960.0f};
    Insets safe_insets_{};

    std::vector<RawTouch> queue_, carry_, pending_;
    std::array<Finger, kMaxTouches> fingers_{};
    std::array<Touch, kMaxTouches> touches_{};
    int touch_count_ = 0;
    std::uint64_t next_order_ = 1;
    int tracked_finger_ = kNoFinger;  // the one finger reported while multi-touch is off
    // The last finger refused while the tracked one was down, followed until it goes.
    struct Refused {
        bool active = false;
        bool released = false;
        int finger_id = kNoFinger;
        Vec2 down_at{0.0f}, at{0.0f};
        float released_time = 0.0f;
    };
    Refused refused_;
    void hand_on_refused();

    float clock_ = 0.0f;
    float last_tap_time_ = -1e9f;
    Vec2 last_tap_position_{0.0f};
    int last_tap_count_ = 0;

    Vec2 mouse_position_{0.0f};
    bool mouse_moved_ = false;  // since the last set_screen_size
    std::array<Button, kMouseButtons> buttons_{};
    std::array<bool, kMouseButtons> button_state_{}, button_pressed_{}, button_released_{};
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<Button, kKeys> keys_{};
    std::array<bool, kKeys> key_state_{}, key_pressed_{}, key_released_{};
    std::string typed_queued_, typed_;

    static constexpr std::size_t kPadButtons = static_cast<std::size_t>(PadButton::Count);
    static constexpr std::size_t kPadAxes = static_cast<std::size_t>(PadAxis::Count);
    struct Pad {
        bool connected = false;
        std::array<float, kPadAxes> axes{};
        std::array<Button, kPadButtons> buttons{};
    };
    Pad pad_;         // this frame's state
    Pad pad_queued_;  // what the backend reported since: held states, presses and releases
};

}  // namespace eng
