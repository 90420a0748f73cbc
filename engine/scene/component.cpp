/*
 * Links a component to its object and scene, and keeps the flags that decide which per-frame hooks
 * reach it. Three bit sets work together: unused, idle and listed. A hook goes back through
 * Scene::relist() only when its bit is in none of them, which keeps it from being listed twice.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace eng {

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return *scene_;
}
World& Component::world() const {
    return scene_->world();
}

void Component::on_frame() {
    unused_hooks_ |= kUsesFrame;
}
void Component::on_late_frame() {
    unused_hooks_ |= kUsesLateFrame;
}
void Component::on_physics_step() {
    unused_hooks_ |= kUsesPhysicsStep;
}

void Component::set_hook_idle(std::uint8_t bit, bool idle) {
    if (idle) {
        idle_hooks_ |= bit;  // the next dispatch passes it by and takes it off
    } else if (idle_hooks_ & bit) {
        idle_hooks_ &= static_cast<std::uint8_t>(~bit);
        // A hook whose listed bit is still set has not left the list yet, so clearing its idle bit
        // is enough.
        if (!(listed_hooks_ & bit) && !(unused_hooks_ & bit) && !destroy_queued_)
            scene().relist(*this, bit);
    }
}

void Component::rejoin_hooks() {
    if (!hooks_due()) return;
    for (const std::uint8_t bit : {kUsesFrame, kUsesLateFrame, kUsesPhysicsStep})
        if (!((listed_hooks_ | unused_hooks_ | idle_hooks_) & bit)) scene().relist(*this, bit);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroy_queued_ && owner_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    ++GameObject::lookup_counter();
    if (on) rejoin_hooks();
    // Before on_create has run, or once destroyed, the scene gets no notice of the change.
    if (!created_ || !alive()) return;
    if (on) {
        if (owner_->active_in_hierarchy()) scene().became_active(*this);
    } else {
        scene().became_inactive(*this);
    }
}

RoutineHandle Component::start_routine(Routine routine) {
    // Like the platform we imitate, an inactive or destroyed owner starts nothing.
    if (!alive() || !owner_->active_in_hierarchy()) return {};
    // Passing this as the owner is what lets stop_all_routines() stop the routine later.
    return scene().scheduler().start(this, std::move(routine));
}

void Component::stop_routine(RoutineHandle handle) {
    scene().scheduler().stop(handle);
}

void Component::stop_all_routines() {
    scene().scheduler().stop_owned_by(this);
}

}  // namespace eng
