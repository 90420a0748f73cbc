#include "engine/world/world.h"

#include <algorithm>
#include <utility>

#include "engine/scene/scene.h"

namespace eng {

World::World(WorldOptions options)
    : build_(std::move(options.build)),
      scheduler_(time_),
      scene_(std::make_unique<Scene>(*this, scheduler_, registries_)) {
    registries_.set_log_sink(options.log);
    make_current();
}

World::~World() {
    {
        Registries::Scope current(registries_);
        // Objects first (their destruction hooks may still stop routines), then the routines left.
        scene_->destroy_all();
        scheduler_.stop_all();
    }
    if (Registries::is_current(registries_)) Registries::make_current(nullptr);
}

void World::add_frame_start_hook(FrameStartHook* h) {
    if (h && std::find(frame_start_hooks_.begin(), frame_start_hooks_.end(), h) ==
                 frame_start_hooks_.end())
        frame_start_hooks_.push_back(h);
}

void World::remove_frame_start_hook(FrameStartHook* h) {
    std::erase(frame_start_hooks_, h);
}

void World::set_renderer(Renderer* r) {
    const bool started = !renderer_ && r;
    renderer_ = r;
    if (!started) return;
    const std::vector<DrawHook*> hooks = draw_hooks_;  // a hook may leave as it hears it
    for (DrawHook* h : hooks) h->drawing_started();
}

void World::add_draw_hook(DrawHook* h) {
    if (h && std::find(draw_hooks_.begin(), draw_hooks_.end(), h) == draw_hooks_.end())
        draw_hooks_.push_back(h);
}

void World::remove_draw_hook(DrawHook* h) {
    std::erase(draw_hooks_, h);
}

// The frame, in order. Keep every step here, so the order is read in one place.
void World::frame(float real_delta) {
    make_current();
    if (real_delta < 0) real_delta = 0;
    // 1. Time.
    time_.unscaled_delta = real_delta;
    time_.unscaled_clock += real_delta;
    time_.unscaled_time = static_cast<float>(time_.unscaled_clock);
    time_.delta = std::min(real_delta, Time::kMaximumDelta) * time_.time_scale;
    time_.clock += time_.delta;
    time_.time = static_cast<float>(time_.clock);
    time_.frame_count += 1;
    // Finished background work (navigation builds) is swapped in at the start of a frame.
    for (std::size_t i = 0; i < frame_start_hooks_.size(); ++i)
        frame_start_hooks_[i]->on_frame_start();

    // 2. Input.
    if (input_) input_->poll(time_);

    // 3. Pending starts.
    scene_->run_pending_starts();

    // 4. Physics steps.
    physics_accumulator_ += time_.delta;
    int steps = 0;
    const float frame_delta = time_.delta;
    while (physics_accumulator_ >= Time::kFixedDelta && steps < Time::kMaxStepsPerFrame) {
        physics_accumulator_ -= Time::kFixedDelta;
        ++steps;
        time_.in_physics_step = true;
        time_.delta = Time::kFixedDelta;
        time_.fixed_clock += Time::kFixedDelta;
        time_.fixed_time = static_cast<float>(time_.fixed_clock);
        scene_->dispatch_physics_step();
        if (physics_) {
            physics_->simulate(Time::kFixedDelta);
            time_.physics_steps += 1;
            physics_->deliver_contacts();
        } else {
            time_.physics_steps += 1;
        }
        scheduler_.resume_after_physics_step();
        time_.in_physics_step = false;
        time_.delta = frame_delta;
    }
    if (steps == Time::kMaxStepsPerFrame) physics_accumulator_ = 0;

    // 5. Frame hooks.  6. Routines waiting for a frame, seconds or a condition.
    scene_->dispatch_frame();
    scheduler_.resume_frame_waiters();

    // 7. Tweens.  8. Late-frame hooks (the camera rig).  9. Draw hooks and render.
    if (tweens_) tweens_->update(time_.delta, time_.unscaled_delta);
    scene_->dispatch_late_frame();
    if (renderer_) {
        for (std::size_t i = 0; i < draw_hooks_.size(); ++i) draw_hooks_[i]->before_draw();
        renderer_->render();
    }

    // 10. Deferred destruction.
    scene_->flush_destroyed();
}

void World::advance_clock(double seconds) {
    if (!(seconds > 0)) return;
    time_.clock += seconds;
    time_.unscaled_clock += seconds;
    time_.fixed_clock += seconds;
    time_.time = static_cast<float>(time_.clock);
    time_.unscaled_time = static_cast<float>(time_.unscaled_clock);
    time_.fixed_time = static_cast<float>(time_.fixed_clock);
}

void World::set_application_paused(bool paused) {
    scene_->dispatch_pause(paused);
}

}  // namespace eng
