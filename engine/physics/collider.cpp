/*
 * Enters a collider into its world's physics system on enable and takes it out on disable.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_system.h"
#include "engine/world/world.h"

namespace eng {

std::uint64_t& Collider::change_counter() {
    thread_local std::uint64_t counter = 0;
    return counter;
}

void Collider::on_enable() {
    if (PhysicsSystem* s = world().services().get<PhysicsSystem>()) s->attach(*this);
}

void Collider::on_disable() {
    // system_ is still null if no PhysicsSystem was found on enable, so there is nothing to
    // detach.
    if (system_) system_->detach(*this);
}

}  // namespace eng
