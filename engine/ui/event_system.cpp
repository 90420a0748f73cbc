#include "engine/ui/event_system.h"

#include <algorithm>

namespace eng {

void EventSystem::add(const PointerTarget& target) {
    targets_.push_back(&target);
}

void EventSystem::remove(const PointerTarget& target) {
    auto it = std::find(targets_.begin(), targets_.end(), &target);
    if (it != targets_.end()) targets_.erase(it);
}

bool EventSystem::is_point_over_element(Vec2 screen) const {
    for (const PointerTarget* t : targets_)
        if (t->catches_pointer_at(screen)) return true;
    return false;
}

bool EventSystem::is_pointer_over_element(int finger_id) const {
    for (int i = 0; i < input_->touch_count(); ++i)
        if (input_->touch(i).finger_id == finger_id)
            return is_point_over_element(input_->touch(i).position);
    return false;
}

}  // namespace eng
