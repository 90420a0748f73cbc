/*
 * Keeps a body's settings in def_ and passes them on to the live body while system_ is set.
 * Setters write def_ first, so a value survives with no body to take it, and then forward it. The
 * velocity getters ask the physics world when attached, since the solver changes those values, and
 * fall back to def_ otherwise.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_system.h"
#include "engine/world/world.h"

namespace eng {

void Rigidbody::on_enable() {
    if (PhysicsSystem* s = world().services().get<PhysicsSystem>()) s->attach(*this);
}

void Rigidbody::on_disable() {
    if (system_) system_->detach(*this);
}

Vec3 Rigidbody::velocity() const {
    return system_ ? system_->physics().velocity(body_) : Vec3(def_.velocity.x, 0, def_.velocity.z);
}

void Rigidbody::set_velocity(Vec3 v) {
    def_.velocity = Vec3(v.x, 0.0f, v.z);
    if (system_) system_->physics().set_velocity(body_, v);
}

float Rigidbody::angular_velocity() const {
    return system_ ? system_->physics().angular_velocity(body_) : def_.angular_velocity;
}

void Rigidbody::set_angular_velocity(float degrees_per_second) {
    // With rotation frozen the stored spin becomes 0, so a later unfreeze does not bring back the
    // value asked for here.
    def_.angular_velocity = def_.freeze_rotation ? 0.0f : degrees_per_second;
    if (system_) system_->physics().set_angular_velocity(body_, degrees_per_second);
}

void Rigidbody::set_mass(float kg) {
    // Written as a negation so that NaN is refused along with zero and negatives; the old mass
    // stays.
    if (!(kg > 0.0f)) return;
    def_.mass = kg;
    if (system_) system_->physics().set_mass(body_, kg);
}

void Rigidbody::set_linear_damping(float d) {
    def_.linear_damping = d;
    if (system_) system_->physics().set_linear_damping(body_, d);
}

void Rigidbody::set_angular_damping(float d) {
    def_.angular_damping = d;
    if (system_) system_->physics().set_angular_damping(body_, d);
}

void Rigidbody::set_freeze_rotation(bool on) {
    def_.freeze_rotation = on;
    if (system_) system_->physics().set_freeze_rotation(body_, on);
}

void Rigidbody::set_is_kinematic(bool on) {
    def_.type = on ? BodyType::Kinematic : BodyType::Dynamic;
    if (system_) system_->physics().set_body_type(body_, def_.type);
}

bool Rigidbody::is_sleeping() const {
    return system_ && system_->physics().is_sleeping(body_);
}

void Rigidbody::wake_up() {
    if (system_) system_->physics().wake_up(body_);
}

}  // namespace eng
