#pragma once
// The interface's pointer service, one per world (a world service). It answers "is this finger
// over an interface element" (the joystick and the selection ask it before they take a touch),
// delivers presses, releases and clicks to the topmost element under the first finger, and keeps
// the list of canvases that drawing walks.
//
// Interface elements that catch the pointer (buttons, panels, fades while they cover) register
// while they are shown. process() runs once a frame (PointerInputModule); its answers read this
// frame's touch positions from the Input.
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/shared/asset.h"

namespace eng {

class Canvas;

// A rectangle on the screen, in pixels (origin bottom-left, y up). Edges count as inside.
struct ScreenRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
};

// Something on the screen that catches the pointer where it is drawn.
class PointerTarget {
  public:
    virtual ~PointerTarget() = default;
    virtual bool catches_pointer_at(Vec2 screen) const = 0;
    // Among targets under the pointer the highest order is on top.
    virtual int pointer_order() const { return 0; }
    virtual void pointer_down() {}
    virtual void pointer_up() {}
    virtual void pointer_click() {}
};

class EventSystem {
  public:
    explicit EventSystem(const Input& input) : input_(&input) {}
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Targets are not owned; a target removes itself before it goes away. Adding one that is
    // already there does nothing.
    void add(PointerTarget& target);
    void remove(const PointerTarget& target);
    bool contains(const PointerTarget& target) const;
    std::size_t target_count() const { return targets_.size(); }

    // True when the finger has a touch this frame and a target catches the pointer there.
    bool is_pointer_over_element(int finger_id) const;
    bool is_point_over_element(Vec2 screen) const;
    // The topmost target at the point, or null.
    PointerTarget* target_at(Vec2 screen) const;

    // Presses, releases and clicks of this frame's first touch: a touch that begins over a target
    // presses it; its end releases it and, when it ends over the same target, clicks it. A
    // cancelled touch releases without a click.
    void process();
    const PointerTarget* pressed() const { return pressed_; }

    // Raised after every button click (sound and vibration bind here); may be null.
    Channel<>* button_clicked = nullptr;

    // Canvases in the order they were enabled; drawing sorts them by their sort order.
    void add_canvas(Canvas& canvas);
    void remove_canvas(const Canvas& canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    const Input& input() const { return *input_; }

  private:
    const Input* input_;
    std::vector<PointerTarget*> targets_;
    std::vector<Canvas*> canvases_;
    PointerTarget* pressed_ = nullptr;
    int pressed_finger_ = 0;
};

// A fixed screen rectangle that catches the pointer (a bar, a panel) while registered.
class ScreenRectTarget final : public PointerTarget {
  public:
    explicit ScreenRectTarget(ScreenRect rect) : rect(rect) {}
    bool catches_pointer_at(Vec2 screen) const override { return rect.contains(screen); }
    ScreenRect rect;
};

// Runs the world's EventSystem once a frame, in the frame phase.
class PointerInputModule : public Component {
  public:
    void on_frame() override;
};

}  // namespace eng
