#pragma once
// The interface's pointer hit test: "is this finger over an interface element". Interface
// elements that catch the pointer (buttons, panels, images marked as pointer targets) register
// while they are shown; the answer reads this frame's touch positions from the Input.
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace eng {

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
};

class EventSystem {
  public:
    explicit EventSystem(const Input& input) : input_(&input) {}

    // Targets are not owned; a target removes itself before it goes away.
    void add(const PointerTarget& target);
    void remove(const PointerTarget& target);
    std::size_t target_count() const { return targets_.size(); }

    // True when the finger has a touch this frame and a target catches the pointer there.
    bool is_pointer_over_element(int finger_id) const;
    bool is_point_over_element(Vec2 screen) const;

    const Input& input() const { return *input_; }

  private:
    const Input* input_;
    std::vector<const PointerTarget*> targets_;
};

// A fixed screen rectangle that catches the pointer (a bar, a panel) while registered.
class ScreenRectTarget final : public PointerTarget {
  public:
    explicit ScreenRectTarget(ScreenRect rect) : rect(rect) {}
    bool catches_pointer_at(Vec2 screen) const override { return rect.contains(screen); }
    ScreenRect rect;
};

}  // namespace eng
