/*
 * Turns touches into press, release and click calls on registered targets, following one press at
 * a time. process() either carries on the press held in pressed_ or looks for a new one in touch
 * 0. The callbacks may remove targets, so pressed_ is brought up to date before each of them runs.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/world/world.h"

namespace eng {

void EventSystem::add(PointerTarget& target) {
    if (!contains(target)) targets_.push_back(&target);
}

void EventSystem::remove(const PointerTarget& target) {
    auto it = std::find(targets_.begin(), targets_.end(), &target);
    if (it != targets_.end()) targets_.erase(it);
    // A press on an element that goes away ends without a release or a click.
    if (pressed_ == &target) pressed_ = nullptr;
}

bool EventSystem::contains(const PointerTarget& target) const {
    return std::find(targets_.begin(), targets_.end(), &target) != targets_.end();
}

bool EventSystem::is_point_over_element(Vec2 screen) const {
    for (const PointerTarget* t : targets_)
        if (t->catches_pointer_at(screen)) return true;
    return false;
}

PointerTarget* EventSystem::target_at(Vec2 screen) const {
    PointerTarget* top = nullptr;
    // The comparison is >=, so among equal orders the target registered last wins: with orders 0,
    // 5, 5 the third is returned.
    for (PointerTarget* t : targets_)
        if (t->catches_pointer_at(screen) && (!top || t->pointer_order() >= top->pointer_order()))
            top = t;
    return top;
}

bool EventSystem::is_pointer_over_element(int finger_id) const {
    for (int i = 0; i < input_->touch_count(); ++i)
        if (input_->touch(i).finger_id == finger_id)
            return is_point_over_element(input_->touch(i).position);
    return false;
}

void EventSystem::process() {
    if (pressed_) {
        const Touch* touch = nullptr;
        for (int i = 0; i < input_->touch_count(); ++i)
            if (input_->touch(i).finger_id == pressed_finger_) touch = &input_->touch(i);
        // A finger missing from this frame's touches counts as ended, but touch stays null, so the
        // target gets its release and no click.
        const bool ended = !touch || touch->phase == TouchPhase::Ended;
        const bool cancelled = touch && touch->phase == TouchPhase::Cancelled;
        if (!ended && !cancelled) return;
        PointerTarget* target = pressed_;
        // Cleared before the callback, so code run by pointer_up() already sees no press in
        // progress.
        pressed_ = nullptr;
        target->pointer_up();
        // The release may have hidden the element; a hidden element is not clicked.
        if (ended && touch && contains(*target) && target->catches_pointer_at(touch->position))
            target->pointer_click();
        return;
    }
    if (input_->touch_count() == 0) return;
    const Touch& first = input_->touch(0);
    if (first.phase != TouchPhase::Began) return;
    if (PointerTarget* target = target_at(first.position)) {
        // Recorded before pointer_down(), so a target that removes itself inside the callback
        // still has its press cleared by remove().
        pressed_ = target;
        pressed_finger_ = first.finger_id;
        target->pointer_down();
    }
}

void EventSystem::add_canvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void EventSystem::remove_canvas(const Canvas& canvas) {
    auto it = std::find(canvases_.begin(), canvases_.end(), &canvas);
    if (it != canvases_.end()) canvases_.erase(it);
}

void PointerInputModule::on_frame() {
    if (auto* events = world().services().get<EventSystem>()) events->process();
}

}  // namespace eng
