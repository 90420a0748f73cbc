/*
 * Resolves an element's rectangle by walking up its parents to a canvas or the root. The boxes are
 * computed anew on every call; only the component lookups are cached, until the tree's structure
 * stamp changes.
 */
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
    // The pivot sits at its own fraction of the anchored span. In a parent 800 wide, centred
    // anchors and pivot with size 100 give 350 to 450.
    const Vec2 at = lo + (hi - lo) * r.pivot + r.anchored_position;
    const Vec2 min = at - size * r.pivot;
    return {min, min + size};
}

UiBox ui_child_box(const UiRect& r, const HorizontalLayout* row, const UiBox& parent_box) {
    // The safe area takes precedence over a row; without a canvas the usual rules apply.
    if (r.fit_safe_area)
        if (const Canvas* c = r.canvas()) return place_rect(r, c->safe_area());
    if (row) return row->child_box(r, parent_box);
    return place_rect(r, parent_box);
}

UiBox ui_child_box(const UiRect& r, const GameObject* parent, const UiBox& parent_box) {
    return ui_child_box(r, parent ? parent->get_component<HorizontalLayout>() : nullptr,
                        parent_box);
}

const UiRect::Links& UiRect::links() const {
    const std::uint64_t stamp = GameObject::structure_stamp();
    // Stamp 0 marks links not yet looked up, so it never counts as a hit.
    if (links_.stamp == stamp && stamp != 0) return links_;
    Links l;
    l.stamp = stamp;
    l.own = game_object().get_component<Canvas>();
    if (const Transform* parent = transform().parent()) {
        const GameObject& p = parent->game_object();
        l.parent_rect = p.get_component<UiRect>();
        if (!l.parent_rect) l.parent_canvas = p.get_component<Canvas>();
        l.parent_row = p.get_component<HorizontalLayout>();
    }
    for (const Transform* t = &transform(); t && !l.canvas; t = t->parent())
        l.canvas = t->game_object().get_component<Canvas>();
    links_ = l;
    return links_;
}

UiBox UiRect::box() const {
    const Links& l = links();
    // A canvas on the same object overrides the rectangle's own fields.
    if (l.own) return l.own->root_box();
    if (!transform().parent()) return place_rect(*this, {});
    // Stays empty at the origin when the parent has neither rectangle nor canvas.
    UiBox parent_box{};
    if (l.parent_rect)
        parent_box = l.parent_rect->box();
    else if (l.parent_canvas)
        parent_box = l.parent_canvas->root_box();
    return ui_child_box(*this, l.parent_row, parent_box);
}

Canvas* UiRect::canvas() const {
    return links().canvas;
}

}  // namespace eng
