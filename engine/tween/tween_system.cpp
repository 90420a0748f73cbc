/*
 * Keeps the tweens in one vector and advances them in update. The transform helpers and
 * shake_position build callbacks that read and set a transform, then hand them to start like any
 * other tween. update adds the frame's delta, waits out the delay, handles repeats and calls
 * on_update, or finish at the end. Stopping a tween only marks it dead; compact erases the marked
 * entries once updating_ is back at 0, so indices stay valid while callbacks stop or start tweens.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/transform.h"

namespace eng {

TweenId TweenSystem::start(const TweenSettings& settings, Callback on_begin, Progress on_update,
                           Callback on_complete, const Object* owner) {
    Tween t;
    t.id = next_id_++;
    t.settings = settings;
    // With 0 as the first argument, std::max also turns NaN into 0, since a comparison with NaN is
    // false.
    t.settings.duration = std::max(0.0f, settings.duration);
    t.settings.delay = std::max(0.0f, settings.delay);
    t.on_begin = std::move(on_begin);
    t.on_update = std::move(on_update);
    t.on_complete = std::move(on_complete);
    // The shared token can still be read after the owner is gone, which is how later updates
    // notice the destruction.
    if (owner) t.owner = owner->liveness();
    tweens_.push_back(std::move(t));
    return TweenId{tweens_.back().id};
}

namespace {

// Transform tweens read their start value at begin; the shared state lives in the callbacks.
template <class T, class Get, class Set, class Mix>
TweenId transform_tween(TweenSystem& sys, Transform& tr, T to, const TweenSettings& s,
                        TweenSystem::Callback done, Get get, Set set, Mix mix) {
    // Shared because the two callbacks are separate lambdas: a start value captured by copy would
    // be written in one and never seen by the other.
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
    // slerp takes the shorter arc, so a target 270 degrees away is reached by turning 90 degrees
    // the other way.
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

// Dead entries may linger until compact, so they are skipped here and an id stops being known as
// soon as it is marked. The pointer holds only until the vector grows or is compacted.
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

// The caller must have raised updating_, or a callback that stops a tween could compact the vector
// and shift index. Marking the tween dead first means a callback that completes or kills this same
// tween finds nothing to do.
void TweenSystem::finish(std::size_t index) {
    // Callbacks may start tweens (growing the vector), so re-index after each one.
    tweens_[index].dead = true;
    // A tween completed during its delay still needs its begin callback, since that is where a
    // transform tween reads its start value.
    if (!tweens_[index].begun) {
        tweens_[index].begun = true;
        // Called through a local copy, because growing the vector would destroy the stored
        // function while it runs.
        if (Callback b = tweens_[index].on_begin) b();
    }
    // A yoyo pass running back ends at the start value: with loops = 1 and yoyo set, the last call
    // gets 0.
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

// Repeats still to come are not played; the tween ends with the pass it is in. If the owner is
// already destroyed, the tween is dropped without callbacks.
void TweenSystem::complete(TweenId id) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.id != id.id || t.dead) continue;
        if (t.owner && !t.owner->alive) {
            t.dead = true;
        } else {
            // A counter rather than a flag, since this may run from a callback inside update,
            // whose own pass must stay protected after the decrement.
            ++updating_;
            finish(i);
            --updating_;
        }
        break;
    }
    compact();
}

void TweenSystem::complete_all(const Object& owner, bool run_callbacks) {
    const Liveness* token = owner.liveness().get();
    ++updating_;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].dead || tweens_[i].owner.get() != token) continue;
        // Drops only the completion callback; finish still runs a pending on_begin and the final
        // on_update.
        if (!run_callbacks) tweens_[i].on_complete = nullptr;
        finish(i);
    }
    --updating_;
    compact();
}

void TweenSystem::kill_all(const Object& owner) {
    const Liveness* token = owner.liveness().get();
    for (auto& t : tweens_)
        if (t.owner.get() == token) t.dead = true;
    compact();
}

TweenId TweenSystem::shake_position(Transform& tr, const Shake& shake, Callback done) {
    // Clamp before any conversion: NaN or huge values must not reach the int cast or the loop.
    auto finite_or = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    // An infinite or NaN duration counts as 0 and so gives no tween.
    const float duration = std::clamp(finite_or(shake.duration, 0.0f), 0.0f, 3600.0f);
    if (duration <= 0.0f) return {};
    const Vec3 strength(std::max(0.0f, finite_or(shake.strength.x, 0.0f)),
                        std::max(0.0f, finite_or(shake.strength.y, 0.0f)),
                        std::max(0.0f, finite_or(shake.strength.z, 0.0f)));
    const int vibrato = std::clamp(shake.vibrato, 1, 200);
    const float randomness = std::clamp(finite_or(shake.randomness, 0.0f), 0.0f, 180.0f);
    // 0.25 seconds at 10 per second gives ceil(2.5) = 3 swings. Once the cap of 2000 applies, long
    // shakes swing more slowly than vibrato asks.
    const int swings =
        std::clamp(static_cast<int>(std::ceil(duration * static_cast<float>(vibrato))), 1, 2000);

    // Waypoints: alternate sides of the rest point, each turned by up to +-randomness from the
    // opposite of the last; the last one is the rest point itself.
    auto points = std::make_shared<std::vector<Vec3>>();
    points->reserve(static_cast<std::size_t>(swings) + 2);
    points->push_back(Vec3(0.0f));
    Random& rng = Random::cosmetic();
    float angle = rng.range_closed(0.0f, 360.0f);
    for (int i = 0; i < swings; ++i) {
        // With 5 swings the factors are 1, 0.8, 0.6, 0.4 and 0.2; the rest point added after the
        // loop brings the offset to 0.
        float fade =
            shake.fade_out ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
        angle = angle + 180.0f + rng.range_closed(-randomness, randomness);
        float yaw = angle * 0.017453292f;
        // Pitch strays by at most half of randomness. With randomness 0 it stays 0, and the swings
        // alternate along one horizontal line.
        float pitch = rng.range_closed(-randomness, randomness) * 0.5f * 0.017453292f;
        Vec3 dir(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch));
        // dir has length 1, so no axis exceeds its own strength.
        points->push_back(dir * strength * fade);
    }
    points->push_back(Vec3(0.0f));

    TweenSettings s;
    s.duration = duration;
    s.ease = shake.ease;
    s.realtime = shake.realtime;
    auto rest = std::make_shared<Vec3>();
    Transform* t = &tr;
    return start(
        s, [t, rest] { *rest = t->local_position(); },
        [t, rest, points](float e) {
            // Eased progress is spread evenly over the segments. With 7 points there are 6: e =
            // 0.25 gives at = 1.5, halfway from point 1 to point 2. At e = 1 the cap on k keeps k
            // + 1 in range, with k = 5 and f = 1 landing on the last point.
            const float segments = static_cast<float>(points->size() - 1);
            float at = std::clamp(e, 0.0f, 1.0f) * segments;
            std::size_t k = std::min(static_cast<std::size_t>(at), points->size() - 2);
            float f = at - static_cast<float>(k);
            t->set_local_position(*rest + tween_mix((*points)[k], (*points)[k + 1], f));
        },
        std::move(done), &tr);
}

void TweenSystem::kill_all() {
    for (auto& t : tweens_) t.dead = true;
    compact();
}

void TweenSystem::update(float scaled_delta, float unscaled_delta) {
    ++updating_;
    // Taken before the loop, so tweens added by callbacks are left for the next update.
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
            // Elapsed goes back to just past the delay, so the delay is not waited again. With
            // delay 0.5 and duration 1, an elapsed time of 1.7 becomes 0.7, which is 0.2 into the
            // repeat.
            t.elapsed = t.settings.delay + run;
            if (t.settings.loops > 0) --t.settings.loops;
            if (t.settings.yoyo) t.reversed = !t.reversed;
        }
        if (run >= t.settings.duration) {
            finish(i);
            continue;
        }
        if (!t.begun) {
            // Set before the call, so a begin callback that completes its own tween does not run
            // begin twice.
            t.begun = true;
            if (Callback b = t.on_begin) b();
        }
        // The begin callback may have killed this tween or grown the vector.
        Tween& u = tweens_[i];
        if (u.dead || !u.on_update) continue;
        // The duration is above 0 here, since run is at least 0 and still below it. A reversed
        // pass mirrors progress before easing: p = 0.25 is eased as 0.75, retracing the forward
        // curve.
        const float p = run / u.settings.duration;
        u.on_update(apply_ease(u.settings.ease, u.reversed ? 1.0f - p : p));
    }
    --updating_;
    compact();
}

void TweenSystem::compact() {
    // Erasing would shift the entries under a loop that is still running; the outermost pass calls
    // this again when it ends.
    if (updating_ > 0) return;
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

}  // namespace eng
