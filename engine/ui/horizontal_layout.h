#pragma once
// Lines up the children of its object from left to right: each active child with a UiRect keeps
// its own size (size_delta) and is placed `spacing` apart from the previous one, the row centred
// in the object's rectangle less its padding. Inactive children take no room.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class HorizontalLayout : public Component {
  public:
    float spacing = 0.0f;
    Vec4 padding{0.0f};  // left, bottom, right, top, canvas units

    // The rectangle of `child` (a child of this object) in the row laid out in `box`.
    UiBox child_box(const UiRect& child, const UiBox& box) const;
};

}  // namespace eng
