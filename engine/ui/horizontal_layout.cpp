/*
 * Works out one child's rectangle by walking the whole row at every call, so nothing is cached and
 * a changed size or active flag counts at once.
 */
#include "engine/ui/horizontal_layout.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace eng {

UiBox HorizontalLayout::child_box(const UiRect& child, const UiBox& box) const {
    float total = 0.0f, before = 0.0f;
    int count = 0;
    bool found = false;
    for (const Transform* t : transform().children()) {
        const GameObject& o = t->game_object();
        const auto* r = o.get_component<UiRect>();
        if (!r || !o.active_self()) continue;
        if (r == &child) {
            found = true;
            before = total + (count > 0 ? spacing : 0.0f);
        }
        total += (count > 0 ? spacing : 0.0f) + r->size_delta.x;
        ++count;
    }
    // An inactive or foreign child has no place in the row.
    if (!found) return place_rect(child, box);
    const UiBox inner{box.min + Vec2(padding.x, padding.y), box.max - Vec2(padding.z, padding.w)};
    // Widths 100 and 50 with spacing 10 give total 160; centred at 200, the second child (before =
    // 110) starts at 230.
    const float x0 = inner.center().x - total * 0.5f + before;
    const float cy = inner.center().y;
    const Vec2 size = child.size_delta;
    return {{x0, cy - size.y * 0.5f}, {x0 + size.x, cy + size.y * 0.5f}};
}

}  // namespace eng
