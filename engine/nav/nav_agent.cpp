/*
 * Walks an agent along the corners of a path obtained from the NavSystem. set_destination() fills
 * path_ and next_corner_; each step() then measures what is left, picks a speed, lets advance()
 * consume corners and turns the facing toward the actual motion. next_corner_ is the first corner
 * not yet reached, and both the distance and the motion depend on it.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/nav_system.h"

namespace eng {

// next_corner_ is kept, so the agent then heads straight from p to the corner it was already
// making for.
void NavAgent::warp(Vec3 p) {
    position_ = p;
    speed_now_ = 0.0f;
    velocity_ = Vec3(0.0f);
}

// speed_now_ is not reset, so a new target given while walking keeps the current pace.
bool NavAgent::set_destination(Vec3 target) {
    destination_ = target;
    has_path_ = nav_ && nav_->calculate_path(position_, target, params.area_mask, path_);
    if (!has_path_) path_.clear();
    // corner 0 is where the agent stands (its projection on the mesh)
    next_corner_ = path_.corners.size() > 1 ? 1 : 0;
    return has_path_;
}

void NavAgent::reset_path() {
    has_path_ = false;
    path_.clear();
    next_corner_ = 0;
    speed_now_ = 0.0f;
    velocity_ = Vec3(0.0f);
}

bool NavAgent::calculate_path(Vec3 target, NavPath& path) const {
    if (!nav_) {
        path.clear();
        return false;
    }
    return nav_->calculate_path(position_, target, params.area_mask, path);
}

float NavAgent::remaining_distance() const {
    if (!has_path_) return std::numeric_limits<float>::infinity();
    if (next_corner_ >= path_.corners.size()) return 0.0f;
    float d = glm::length(path_.corners[next_corner_] - position_);
    for (std::size_t i = next_corner_ + 1; i < path_.corners.size(); ++i)
        d += glm::length(path_.corners[i] - path_.corners[i - 1]);
    return d;
}

bool NavAgent::at_stopping_point() const {
    return has_path_ && remaining_distance() - params.stopping_distance <= kStopTolerance;
}

void NavAgent::step(float dt) {
    // Written negated so that NaN is rejected too; the velocity below divides by dt.
    if (!(dt > 0.0f)) return;
    velocity_ = Vec3(0.0f);
    if (!has_path_) {
        speed_now_ = 0.0f;
        return;
    }
    const float to_stop = remaining_distance() - params.stopping_distance;
    if (to_stop <= kStopTolerance) {
        speed_now_ = 0.0f;
        return;
    }
    float target_speed = std::max(0.0f, params.speed);
    if (params.acceleration > 0.0f) {
        // the speed from which braking at `acceleration` ends exactly at the stopping point
        target_speed = std::min(target_speed, std::sqrt(2.0f * params.acceleration * to_stop));
        // With acceleration 8 and 0.25 units left the cap is sqrt(2 * 8 * 0.25) = 2 units/s.
        speed_now_ = move_towards(speed_now_, target_speed, params.acceleration * dt);
    } else {
        speed_now_ = target_speed;
    }
    const Vec3 before = position_;
    advance(std::min(speed_now_ * dt, to_stop));
    // Taken from the real displacement, so cutting across a corner within one step gives less than
    // speed_now_.
    velocity_ = (position_ - before) / dt;
    turn_toward(velocity_, dt);
}

void NavAgent::advance(float distance) {
    while (distance > 0.0f && next_corner_ < path_.corners.size()) {
        const Vec3 to_corner = path_.corners[next_corner_] - position_;
        const float len = glm::length(to_corner);
        // A corner at zero distance is consumed here, so the division below never sees a zero len.
        if (len <= distance) {
            position_ = path_.corners[next_corner_];
            distance -= len;
            ++next_corner_;
        } else {
            position_ += to_corner * (distance / len);
            distance = 0.0f;
        }
    }
}

void NavAgent::turn_toward(Vec3 direction, float dt) {
    const Vec3 flat(direction.x, 0.0f, direction.z);
    if (glm::length(flat) < 1e-5f) return;
    const Quat target = look_rotation(flat);
    // q and -q are the same rotation, hence fabs; the min keeps rounding above 1 out of acos.
    const float cos_half = std::min(1.0f, std::fabs(glm::dot(rotation_, target)));
    const float angle = 2.0f * std::acos(cos_half) * kRad2Deg;
    const float max_turn = std::max(0.0f, params.angular_speed) * dt;
    if (angle <= max_turn || angle < 1e-3f) {
        rotation_ = target;
        return;
    }
    // At 120 degrees/s and dt 0.1 the limit is 12 degrees, so a 90 degree turn covers 12/90 of the
    // way.
    rotation_ = glm::normalize(glm::slerp(rotation_, target, max_turn / angle));
}

}  // namespace eng
