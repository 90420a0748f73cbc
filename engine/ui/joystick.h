#pragma once
// The on-screen joystick control. A press inside its touch area grabs the handle; dragging moves
// it; lifting (or the system cancelling the touch) lets it go back to the centre. A window that
// changes height while a finger holds the control keeps its top edge, and a floating or dynamic
// background stays under the finger there, as the Input keeps the finger (set_screen_size).
//
//   Fixed     the background stays where it was placed; the reading is the handle's offset from it.
//   Floating  the background jumps to where the finger went down and stays there for the drag.
//   Dynamic   like floating, but the background follows a finger that drags past its edge.
//
// The reading: a direction 2-vector (screen right +x, up +y), each component in -1..1 and its
// length at most 1, where 1 means the handle at the background's edge. Deflections up to the
// dead zone read as 0. Disabled axes read 0; a snapped axis reads -1, 0 or 1.
// The control works headless: it reads touches from the Input, and a press that begins over
// another interface element is left to that element.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/event_system.h"

namespace eng {

class Canvas;

enum class JoystickMode : int { Fixed = 0, Floating = 1, Dynamic = 2 };

// Enabled axes, as bit flags.
enum JoystickAxes : int {
    kJoystickNoAxis = 0,
    kJoystickHorizontal = 2,
    kJoystickVertical = 4,
    kJoystickBothAxes = 6
};

class Joystick : public Component {
  public:
    // Settings (scene data).
    JoystickMode mode = JoystickMode::Floating;
    int axes = kJoystickBothAxes;
    bool snap_x = false;
    bool snap_y = false;
    float dead_zone = 0.0f;                     // 0..1 of the radius
    float handle_range = 1.0f;                  // how far the handle travels, in radii
    float radius = 100.0f;                      // background radius, pixels (> 0)
    ScreenRect touch_area{{0, 0}, {540, 960}};  // where a press grabs the handle, pixels
    Vec2 fixed_center{270.0f, 200.0f};          // the background's home position, pixels
    // When set, the control belongs to this screen canvas: a press anywhere on its screen grabs
    // the handle, and radius and fixed_center are in its units, so the control keeps its size
    // on the interface at any screen size.
    Ref<Canvas> canvas;
    // The background radius in pixels this frame.
    float radius_pixels() const;
    // Where a press grabs the handle this frame, pixels: the canvas's whole screen when set,
    // otherwise touch_area.
    ScreenRect press_area() const;

    // The reading of this frame.
    Vec2 direction() const;
    float horizontal() const { return direction().x; }
    float vertical() const { return direction().y; }
    // A finger holds the handle.
    bool held() const;
    // Where the background is drawn (floating: only while held), and the handle's position.
    Vec2 background_center() const;
    Vec2 handle_position() const;
    bool background_visible() const;

    void add_axis(int axis) { axes |= axis; }
    void remove_axis(int axis) { axes &= ~axis; }

    // Reads this frame's touches. Called by the frame hook and, lazily, by the readers above,
    // so that a reader whose frame hook runs first still sees this frame's reading.
    void update(const Input& input, const EventSystem* events);

    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

  private:
    void sync() const;
    float units() const;  // pixels per unit of radius and fixed_center
    void refresh();
    void release();
    Vec2 shape(Vec2 raw) const;
    float snap(float value, float angle_from_up, bool horizontal) const;

    bool held_ = false;
    int finger_ = 0;
    Vec2 center_{0.0f};
    Vec2 handle_offset_{0.0f};  // pixels from the centre
    Vec2 screen_{0.0f};         // the input's screen at the last update
    Vec2 direction_{0.0f};
    int synced_frame_ = -1;
};

}  // namespace eng
