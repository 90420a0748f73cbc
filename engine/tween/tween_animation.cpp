/*
 * Drives one transform property, or a fade callback, from a single stored progress value. A play
 * first stops the running tween, then starts one from that progress to 0 or 1. Each update goes
 * through Apply, which stores the linear progress and writes the eased value.
 */
#include "engine/tween/tween_animation.h"

#include <cmath>

#include "engine/world/world.h"

namespace eng {

void TweenAnimation::Apply(float p) {
    progress_ = clamp01(p);
    const float e = apply_ease(ease, progress_);
    const Vec3 v = tween_mix(from, to, e);
    Transform* t = target ? target.get() : &transform();
    switch (kind) {
        case Kind::Move:
            t->set_local_position(v);
            break;
        case Kind::Rotate:
            t->set_local_euler_angles(v);
            break;
        case Kind::Scale:
            t->set_local_scale(v);
            break;
        case Kind::Fade:
            if (fade) fade(v.x);
            break;
    }
}

bool TweenAnimation::IsPlaying() const {
    const TweenSystem* sys = alive() ? world().services().get<TweenSystem>() : nullptr;
    return sys && sys->is_active(tween_);
}

void TweenAnimation::Stop() {
    if (!tween_) return;
    if (TweenSystem* sys = world().services().get<TweenSystem>()) sys->kill(tween_);
    tween_ = {};
}

void TweenAnimation::Play(float goal) {
    Stop();
    TweenSystem* sys = world().services().get<TweenSystem>();
    const float start = progress_;
    auto done = [this] { onComplete.raise(); };
    if (!sys) {
        Apply(goal);
        done();
        return;
    }
    TweenSettings s;
    // Only the distance left takes time: with duration 2, a play from progress 0.25 to 1 lasts 1.5
    // seconds.
    s.duration = duration * std::fabs(goal - start);
    s.delay = delay;
    s.ease = Ease::Linear;  // progress is linear in time; the curve is applied to the value
    s.realtime = realtime;
    tween_ = sys->start(
        s, {}, [this, start, goal](float t) { Apply(start + (goal - start) * t); },
        [this, done] {
            // Cleared before the handlers run, so a play started from onComplete keeps its own id.
            tween_ = {};
            done();
        },
        this);
}

}  // namespace eng
