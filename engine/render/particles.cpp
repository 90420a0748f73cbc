/*
 * Keeps a bounded pool of particles and fills it from a steady rate and from bursts. The frame
 * hook calls simulate, which ages and moves the pool, drops the dead and then emits through spawn,
 * where the cap is enforced. Playing state and pool size decide whether the hook stays active, so
 * a change to either must be followed by update_idle.
 */
#include "engine/render/particles.h"

#include <algorithm>

#include "engine/render/scene_renderer.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/world/world.h"

namespace eng {

void ParticleSystem::on_create() {
    particles_.reserve(max_particles);
    if (play_on_awake) play();
    update_idle();
}

void ParticleSystem::play() {
    particles_.reserve(max_particles);  // settings may have changed since creation
    if (playing_) return;
    playing_ = true;
    update_idle();
    cycle_time_ = 0.0f;
    emit_accumulator_ = 0.0f;
    if (burst_count > 0) emit(burst_count);
}

void ParticleSystem::stop() {
    playing_ = false;
    update_idle();
}

void ParticleSystem::stop_and_clear() {
    playing_ = false;
    particles_.clear();
    update_idle();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
    if (particles_.size() >= max_particles) return;  // the pool is full: drop, never grow
    Vec3 random_dir =
        normalized(Vec3(random_.range(-1, 1), random_.range(-1, 1), random_.range(-1, 1)));
    Vec3 forward = transform().forward();
    Vec3 dir = normalized(forward * (1.0f - spread) + random_dir * spread);
    Particle p;
    p.position = transform().position();
    p.velocity = dir * start_speed;
    p.lifetime = start_lifetime;
    p.size = start_size;
    p.color = start_color;
    particles_.push_back(p);
    ++emitted_total_;
    update_idle();
}

void ParticleSystem::simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so a step already moves at the new speed: from rest,
        // gravity 10 and dt 0.1 give -1, then a drop of 0.1.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    cycle_time_ += dt;
    if (emission_rate > 0.0f) {
        // The fraction carries over between steps: rate 10 and dt 0.25 give 2.5, so two spawn and
        // 0.5 waits. A full pool still uses up its share, so no backlog builds up.
        emit_accumulator_ += emission_rate * dt;
        while (emit_accumulator_ >= 1.0f) {
            emit_accumulator_ -= 1.0f;
            spawn();
        }
    }
    if (cycle_time_ >= duration) {
        if (looping) {
            // Subtracting keeps the overshoot, so cycles do not drift: 1.02 with duration 1 goes
            // on from 0.02.
            cycle_time_ -= duration;
            if (burst_count > 0) emit(burst_count);
        } else if (particles_.empty()) {
            playing_ = false;
        }
    }
}

void ParticleSystem::drawing_started() {
    world().remove_draw_hook(this);
    waiting_for_drawing_ = false;
    update_idle();
}

void ParticleSystem::on_disable() {
    if (waiting_for_drawing_) world().remove_draw_hook(this);
    waiting_for_drawing_ = false;
}

void ParticleSystem::submit(DrawListBuilder& out) {
    out.add_particles(*this);
}

void ParticleSystem::on_frame() {
    if (!playing_ && particles_.empty()) {  // a stopped, empty effect has nothing to move
        set_frame_idle(true);
        return;
    }
    if (only_when_drawn && looping && !world().draws()) {
        // Registered once per wait; drawing_started or on_disable takes the hook out again and
        // resets the flag.
        if (!waiting_for_drawing_) world().add_draw_hook(this);
        waiting_for_drawing_ = true;
        set_frame_idle(true);
        return;
    }
    simulate(world().time().delta);
    update_idle();
}

}  // namespace eng
