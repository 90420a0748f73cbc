#include "engine/ui/ui_rect.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout.h"

namespace eng {

UiBox place_rect(const UiRect& r, const UiBox& parent) {
    const Vec2 span = parent.size();
    const Vec2 lo = parent.min + span * r.anchor_min;
    const Vec2 hi = parent.min + span * r.anchor_max;
    const Vec2 size = hi - lo + r.size_delta;
    const Vec2 at = lo + (hi - lo) * r.pivot + r.anchored_position;
    const Vec2 min = at - size * r.pivot;
    return {min, min + size};
}

UiBox ui_child_box(const UiRect& r, const HorizontalLayout* row, const UiBox& parent_box) {
    if (r.fit_safe_area)
        if (const Canvas* c = r.canvas()) return place_rect(r, c->safe_area());
    if (row) return row->child_box(r, parent_box);
    return place_rect(r, parent_box);
}

UiBox ui_child_box(const UiRect& r, const GameObject* parent, const UiBox& parent_box) {
    return ui_child_box(r, parent ? parent->get_component<HorizontalLayout>() : nullptr,
                        parent_box);
}

UiBox UiRect::box() const {
    if (const auto* own = game_object().get_component<Canvas>()) return own->root_box();
    const Transform* parent = transform().parent();
    if (!parent) return place_rect(*this, {});
    const GameObject& p = parent->game_object();
    UiBox parent_box{};
    if (const auto* pr = p.get_component<UiRect>())
        parent_box = pr->box();
    else if (const auto* pc = p.get_component<Canvas>())
        parent_box = pc->root_box();
    return ui_child_box(*this, &p, parent_box);
}

Canvas* UiRect::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->game_object().get_component<Canvas>()) return c;
    return nullptr;
}

}  // namespace eng
