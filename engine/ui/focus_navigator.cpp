/*
 * Runs keyboard and controller focus as one pass a frame in update(): settle the active group,
 * settle the focused button, move, press or release, then place the ring. The order matters, since
 * each step works on what the earlier ones left in active_ and focused_, and moving chooses from
 * the list candidates() built for this frame. A press in progress lives in pressing_ and ends
 * through release_press(), which clicks only if the focus is still on that button.
 */
#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/world/world.h"

namespace eng {

namespace {

// Goes by the object's active state in the hierarchy; the group's own enabled state is not
// consulted. A null reference counts as not shown.
bool shown(const FocusGroup* g) {
    return g && g->game_object().active_in_hierarchy();
}

// The button's rectangle on the screen, pixels; false when it is not on a screen canvas.
bool screen_box(const Button& b, UiBox& out) {
    const auto* rect = b.game_object().get_component<UiRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas || canvas->mode != CanvasMode::Screen) return false;
    const UiBox box = rect->box();
    out = {canvas->to_screen(box.min), canvas->to_screen(box.max)};
    return true;
}

// Depth first, a parent before its children, which gives the tree order that Tab follows. An
// inactive node cuts off its whole subtree.
void collect(const Transform& node, std::vector<Button*>& out) {
    if (!node.game_object().active_in_hierarchy()) return;
    if (Button* b = node.game_object().get_component<Button>()) out.push_back(b);
    for (const Transform* child : node.children()) collect(*child, out);
}

}  // namespace

std::vector<Button*> FocusNavigator::candidates(const FocusGroup& group) const {
    std::vector<Button*> all, out;
    collect(group.game_object().transform(), all);
    const auto* events = world().services().get<EventSystem>();
    for (Button* b : all) {
        if (!b->is_active_and_enabled() || !b->interactable) continue;
        UiBox box;
        if (!screen_box(*b, box)) continue;
        // Covered by something drawn over it (a fade, another panel): not reachable now.
        if (events) {
            // Only the centre is tested, so a button with just a corner covered stays reachable.
            // When nothing catches the pointer there, top is null and the button is kept, even if
            // its own image is not a pointer target.
            const PointerTarget* top = events->target_at(box.center());
            if (top && top != static_cast<const PointerTarget*>(b->image.get())) continue;
        }
        out.push_back(b);
    }
    return out;
}

// Checks against a fresh candidates() list, so a hidden, covered or foreign button is refused and
// the focus stays where it was. active_ is set by update(), so this fails until an update has seen
// a group shown.
bool FocusNavigator::focus(Button& button) {
    FocusGroup* g = active_.get();
    if (!g) return false;
    for (Button* b : candidates(*g))
        if (b == &button) {
            if (focused_.get() != b) release_press(false);
            focused_ = b;
            place_ring();
            return true;
        }
    return false;
}

void FocusNavigator::on_frame() {
    if (const Input* input = world().services().get<Input>()) update(*input);
}

void FocusNavigator::on_disable() {
    release_press(false);
    if (UiRect* r = ring.get()) r->game_object().set_active(false);
}

void FocusNavigator::release_press(bool click) {
    Button* b = pressing_.get();
    // Cleared before Release(), so a nested call finds nothing to release. The conditions for the
    // click are read after Release(), in case it moved the focus or disabled the button.
    pressing_ = nullptr;
    if (!b) return;
    b->Release();
    if (click && b == focused_.get() && b->is_active_and_enabled()) b->Click();
}

void FocusNavigator::update(const Input& input) {
    // Which groups are up, in the order they came up.
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                                [](const Ref<FocusGroup>& g) { return !shown(g.get()); }),
                 shown_.end());
    // Only newcomers are appended, so the back is the group shown last. If A is up and B appears,
    // the list is A, B and B holds the focus; hiding B hands it back to A. Groups appearing in the
    // same frame rank by their order in groups.
    for (const Ref<FocusGroup>& g : groups)
        if (shown(g.get()) &&
            std::none_of(shown_.begin(), shown_.end(),
                         [&g](const Ref<FocusGroup>& s) { return s.get() == g.get(); }))
            shown_.push_back(g);
    FocusGroup* top = shown_.empty() ? nullptr : shown_.back().get();
    if (top != active_.get()) {
        release_press(false);
        active_ = top;
        // The old focus is not remembered: a group that gets its turn back starts again from its
        // first button.
        focused_ = nullptr;
    }
    if (!top) {
        if (UiRect* r = ring.get(); r && r->game_object().active_self())
            r->game_object().set_active(false);
        return;
    }

    const std::vector<Button*> buttons = candidates(*top);
    auto reachable = [&buttons](const Button* b) {
        return b && std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    // A pointer press on one of the group's buttons takes the focus there.
    if (const auto* events = world().services().get<EventSystem>())
        for (Button* b : buttons)
            if (events->pressed() == static_cast<const PointerTarget*>(b->image.get()))
                focused_ = b;
    // The focused button may have been hidden, disabled or covered since the last frame. The focus
    // then falls to the group's chosen button, else to the first in tree order, else to none.
    if (!reachable(focused_.get())) {
        release_press(false);
        Button* first = top->first.get();
        focused_ = reachable(first) ? first : (buttons.empty() ? nullptr : buttons.front());
    }

    // Moving.
    const bool shift = input.key(Key::Shift);
    if (input.key_down(Key::Tab) && !buttons.empty()) {
        auto it = std::find(buttons.begin(), buttons.end(), focused_.get());
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(buttons.size());
        std::ptrdiff_t i = it == buttons.end() ? 0 : it - buttons.begin();
        // Adding n - 1 steps back without going negative: with 3 buttons, index 0 and Shift give
        // (0 + 2) % 3 = 2.
        i = (i + (shift ? n - 1 : 1)) % n;
        release_press(false);
        focused_ = buttons[static_cast<std::size_t>(i)];
    }
    // Later tests overwrite earlier ones, so Left and Up in the same frame move up, and a fresh
    // stick push overrides both.
    Vec2 way{0.0f};
    const bool letters = !top->types;
    if (input.key_down(Key::Left) || (letters && input.key_down(Key::A)) ||
        input.pad_button_down(PadButton::DPadLeft))
        way = {-1, 0};
    if (input.key_down(Key::Right) || (letters && input.key_down(Key::D)) ||
        input.pad_button_down(PadButton::DPadRight))
        way = {1, 0};
    if (input.key_down(Key::Up) || (letters && input.key_down(Key::W)) ||
        input.pad_button_down(PadButton::DPadUp))
        way = {0, 1};
    if (input.key_down(Key::Down) || (letters && input.key_down(Key::S)) ||
        input.pad_button_down(PadButton::DPadDown))
        way = {0, -1};
    const Vec2 stick = input.pad_connected() ? input.pad_stick() : Vec2(0.0f);
    const float push = length(stick);
    // The gap between the two limits stops a stick trembling at the threshold from moving again
    // and again. With the default 0.6 it moves once at 0.6 and must fall below 0.3 to be armed
    // again. A disconnected pad reads as zero and so re-arms.
    if (push < stick_threshold * 0.5f) {
        stick_armed_ = true;
    } else if (push >= stick_threshold && stick_armed_) {
        stick_armed_ = false;
        way = std::abs(stick.x) > std::abs(stick.y) ? Vec2(stick.x > 0 ? 1.0f : -1.0f, 0.0f)
                                                    : Vec2(0.0f, stick.y > 0 ? 1.0f : -1.0f);
    }
    if (way != Vec2(0.0f)) move(way, buttons);

    // Pressing: down while held, a click when let go on the same button.
    const bool down = input.key_down(Key::Enter) || input.key_down(Key::Space) ||
                      input.pad_button_down(PadButton::South);
    // The three inputs count together: letting go of Enter while Space is still down keeps the
    // press going.
    const bool held =
        input.key(Key::Enter) || input.key(Key::Space) || input.pad_button(PadButton::South);
    if (down && !pressing_ && focused_) {
        pressing_ = focused_;
        focused_->Press();
    } else if (pressing_ && !held) {
        release_press(true);
    }
    place_ring();
}

// Scores the buttons lying ahead by their distance along way plus twice their offset to the side,
// and takes the lowest. Moving right, a button at (100, 0) from here scores 100 and one at (60,
// 30) scores 60 + 60 = 120, so the one straight ahead wins although it is farther off. On a tie
// the earlier one in the tree stays.
void FocusNavigator::move(Vec2 way, const std::vector<Button*>& buttons) {
    Button* from = focused_.get();
    UiBox here;
    if (!from || !screen_box(*from, here)) return;
    Button* best = nullptr;
    float best_score = 0.0f;
    for (Button* b : buttons) {
        UiBox box;
        if (b == from || !screen_box(*b, box)) continue;
        const Vec2 d = box.center() - here.center();
        const float along = d.x * way.x + d.y * way.y;
        // Drops buttons behind or level with this one; the one pixel margin keeps a tiny height
        // difference within a row from counting as up or down.
        if (along <= 1.0f) continue;
        const float across = std::abs(d.x * way.y - d.y * way.x);
        const float score = along + 2.0f * across;
        if (!best || score < best_score) {
            best = b;
            best_score = score;
        }
    }
    if (best) {
        release_press(false);
        focused_ = best;
    }
}

void FocusNavigator::place_ring() {
    UiRect* r = ring.get();
    if (!r) return;
    Button* b = focused_.get();
    const auto* rect = b ? b->game_object().get_component<UiRect>() : nullptr;
    if (!rect) {
        if (r->game_object().active_self()) r->game_object().set_active(false);
        return;
    }
    const UiBox box = rect->box();
    const Vec2 min = box.min - Vec2(ring_margin), size = box.size() + Vec2(2.0f * ring_margin);
    // Written only on a difference, so a resting focus leaves the ring's layout alone. Anchors and
    // pivot at the bottom-left make anchored_position the ring's lower corner: a box from (100,
    // 50) to (300, 110) with margin 10 gives position (90, 40) and size (220, 80).
    if (r->anchored_position != min || r->size_delta != size) {
        r->set_anchors({0, 0}, {0, 0});
        r->pivot = {0, 0};
        r->anchored_position = min;
        r->size_delta = size;
    }
    if (!r->game_object().active_self()) r->game_object().set_active(true);
}

}  // namespace eng
