/*
 * Trims the body's velocity to the current cap in each physics step, while a routine ends timed
 * overrides.
 */
#include "game/robot/rigidbody_velocity_limiter.h"

#include "engine/scene/game_object.h"

namespace game {

void RigidbodyVelocityLimiter::on_create() {
    currMaxVelocity = maxVelocity;
    initialSpeedLimit = maxVelocity;
}

void RigidbodyVelocityLimiter::OnValidate() {
    if (!rigidbody) rigidbody = game_object().get_component<eng::Rigidbody>();
}

void RigidbodyVelocityLimiter::on_physics_step() {
    eng::Rigidbody* body = rigidbody.get();
    if (!body) return;
    eng::Vec3 v = body->velocity();
    float speed = eng::length(v);
    // Only the length changes: velocity (60, 0, 80) has speed 100, so a cap of 50 gives (30, 0,
    // 40).
    if (speed > currMaxVelocity) body->set_velocity(v / speed * currMaxVelocity);
}

void RigidbodyVelocityLimiter::TemporarilyOverrideMaxVelocity(float newMax, float duration) {
    currMaxVelocity = newMax;
    // An older wait left running would end this newer override early.
    if (tempVelocityTask) stop_routine(tempVelocityTask);
    tempVelocityTask = start_routine(RestoreInitialVelocitySequence(duration));
}

eng::Routine RigidbodyVelocityLimiter::RestoreInitialVelocitySequence(float duration) {
    co_await eng::wait_real_seconds(duration);
    currMaxVelocity = initialSpeedLimit;
}

}  // namespace game
