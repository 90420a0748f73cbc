#pragma once
// The rectangle of an interface element, placed in its parent's rectangle as a layout engine
// does: anchors (fractions of the parent, 0..1), a pivot (fraction of its own size), the anchored
// position (canvas units from the anchor point to the pivot) and the size delta (canvas units
// added to the anchored span). Equal anchors make size_delta the element's size.
// A child of an object with a HorizontalLayout is placed by the layout instead (see there).
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace eng {

class Canvas;
class HorizontalLayout;

struct UiBox {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class UiRect : public Component {
  public:
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchored_position{0.0f};
    Vec2 size_delta{100.0f};
    // Placed in the canvas's safe area instead of its parent (a screen canvas's top-level panel).
    bool fit_safe_area = false;

    void set_anchors(Vec2 min, Vec2 max) {
        anchor_min = min;
        anchor_max = max;
    }
    // Fills the parent rectangle.
    void stretch() {
        set_anchors({0, 0}, {1, 1});
        size_delta = Vec2(0.0f);
        anchored_position = Vec2(0.0f);
    }

    // The rectangle in canvas units (origin at the canvas's bottom-left), from the parent chain.
    UiBox box() const;
    // The nearest canvas on this object or above it; null when there is none.
    Canvas* canvas() const;

  private:
    // The components the rectangle is placed by, found again when the tree's shape changed
    // (GameObject::structure_stamp).
    struct Links {
        std::uint64_t stamp = 0;
        const Canvas* own = nullptr;
        const UiRect* parent_rect = nullptr;
        const Canvas* parent_canvas = nullptr;
        const HorizontalLayout* parent_row = nullptr;
        Canvas* canvas = nullptr;
    };
    const Links& links() const;
    mutable Links links_;
};

// The rectangle rule on its own: r placed in parent.
UiBox place_rect(const UiRect& r, const UiBox& parent);

}  // namespace eng
