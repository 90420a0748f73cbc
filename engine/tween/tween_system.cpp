#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/scene/transform.h"

namespace eng {

TweenId TweenSystem::start(const TweenSettings& settings, Callback on_begin, Progress on_update,
                           Callback on_complete, const Object* owner) {
    Tween t;
    t.id = next_id_++;
    t.settings = settings;
    t.settings.duration = std::max(0.0f, settings.duration);
    t.settings.delay = std::max(0.0f, settings.delay);
    t.on_begin = std::move(on_begin);
    t.on_update = std::move(on_update);
    t.on_complete = std::move(on_complete);
    if (owner) t.owner = owner->liveness();
    tweens_.push_back(std::move(t));
    return TweenId{tweens_.back().id};
}

namespace {

// Transform tweens read their start value at begin; the shared state lives in the callbacks.
template <class T, class Get, class Set, class Mix>
TweenId transform_tween(TweenSystem& sys, Transform& tr, T to, const TweenSettings& s,
                        TweenSystem::Callback done, Get get, Set set, Mix mix) {
    auto from = std::make_shared<T>();
    Transform* t = &tr;
    return sys.start(
        s, [t, from, get] { *from = get(*t); },
        [t, from, to, set, mix](float e) { set(*t, mix(*from, to, e)); }, std::move(done), &tr);
}

}  // namespace

TweenId TweenSystem::move_local(Transform& t, Vec3 to, const TweenSettings& s, Callback done) {
    return transform_tween<Vec3>(
        *this, t, to, s, std::move(done), [](Transform& x) { return x.local_position(); },
        [](Transform& x, Vec3 v) { x.set_local_position(v); },
        [](Vec3 a, Vec3 b, float e) { return tween_mix(a, b, e); });
}

TweenId TweenSystem::move(Transform& t, Vec3 to, const TweenSettings& s, Callback done) {
    return transform_tween<Vec3>(
        *this, t, to, s, std::move(done), [](Transform& x) { return x.position(); },
        [](Transform& x, Vec3 v) { x.set_position(v); },
        [](Vec3 a, Vec3 b, float e) { return tween_mix(a, b, e); });
}

TweenId TweenSystem::rotate_local(Transform& t, Quat to, const TweenSettings& s, Callback done) {
    return transform_tween<Quat>(
        *this, t, to, s, std::move(done), [](Transform& x) { return x.local_rotation(); },
        [](Transform& x, Quat q) { x.set_local_rotation(q); },
        [](Quat a, Quat b, float e) { return glm::slerp(a, b, e); });
}

TweenId TweenSystem::scale_local(Transform& t, Vec3 to, const TweenSettings& s, Callback done) {
    return transform_tween<Vec3>(
        *this, t, to, s, std::move(done), [](Transform& x) { return x.local_scale(); },
        [](Transform& x, Vec3 v) { x.set_local_scale(v); },
        [](Vec3 a, Vec3 b, float e) { return tween_mix(a, b, e); });
}

TweenSystem::Tween* TweenSystem::find(std::uint64_t id) {
    for (auto& t : tweens_)
        if (t.id == id && !t.dead) return &t;
    return nullptr;
}

const TweenSystem::Tween* TweenSystem::find(std::uint64_t id) const {
    for (auto& t : tweens_)
        if (t.id == id && !t.dead) return &t;
    return nullptr;
}

bool TweenSystem::is_active(TweenId id) const {
    const Tween* t = find(id.id);
    return t && (!t->owner || t->owner->alive);
}

std::size_t TweenSystem::active_count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [](const Tween& t) { return !t.dead && (!t.owner || t.owner->alive); }));
}

void TweenSystem::finish(std::size_t index) {
    // Callbacks may start tweens (growing the vector), so re-index after each one.
    tweens_[index].dead = true;
    if (!tweens_[index].begun) {
        tweens_[index].begun = true;
        if (Callback b = tweens_[index].on_begin) b();
    }
    if (Progress u = tweens_[index].on_update) u(tweens_[index].reversed ? 0.0f : 1.0f);
    if (Callback c = std::move(tweens_[index].on_complete)) c();
}

void TweenSystem::kill(TweenId id, bool complete_first) {
    if (complete_first) {
        complete(id);
        return;
    }
    if (Tween* t = find(id.id)) t->dead = true;
    compact();
}

void TweenSystem::complete(TweenId id) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.id != id.id || t.dead) continue;
        if (t.owner && !t.owner->alive) {
            t.dead = true;
        } else {
            ++updating_;
            finish(i);
            --updating_;
        }
        break;
    }
    compact();
}

void TweenSystem::kill_all() {
    for (auto& t : tweens_) t.dead = true;
    compact();
}

void TweenSystem::update(float scaled_delta, float unscaled_delta) {
    ++updating_;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (tweens_[i].dead) continue;
        if (tweens_[i].owner && !tweens_[i].owner->alive) {
            tweens_[i].dead = true;
            continue;
        }
        Tween& t = tweens_[i];
        t.elapsed += t.settings.realtime ? unscaled_delta : scaled_delta;
        if (t.elapsed < t.settings.delay) continue;
        float run = t.elapsed - t.settings.delay;
        if (run >= t.settings.duration && t.settings.loops != 0 && t.settings.duration > 0.0f) {
            // Start the next repeat, carrying the overshoot (at most one repeat a frame).
            run = std::min(run - t.settings.duration, t.settings.duration);
            t.elapsed = t.settings.delay + run;
            if (t.settings.loops > 0) --t.settings.loops;
            if (t.settings.yoyo) t.reversed = !t.reversed;
        }
        if (run >= t.settings.duration) {
            finish(i);
            continue;
        }
        if (!t.begun) {
            t.begun = true;
            if (Callback b = t.on_begin) b();
        }
        // The begin callback may have killed this tween or grown the vector.
        Tween& u = tweens_[i];
        if (u.dead || !u.on_update) continue;
        const float p = run / u.settings.duration;
        u.on_update(apply_ease(u.settings.ease, u.reversed ? 1.0f - p : p));
    }
    --updating_;
    compact();
}

void TweenSystem::compact() {
    if (updating_ > 0) return;
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

}  // namespace eng
