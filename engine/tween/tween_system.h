#pragma once
// Tweens: values driven from a start to an end over a duration, eased, in scaled or real time.
// The world's frame loop advances them once a frame (after routines, before late-frame hooks)
// through the TweenRunner interface; components find the system as a world service:
//   world.services().get<eng::TweenSystem>()
//
// A tween waits `delay` seconds, then calls on_begin once (the place to read a start value),
// then on_update with the eased progress every update until the elapsed time reaches
// delay + duration, where it calls on_update(1) and then on_complete. A duration of 0 ends in
// the first update after the delay. A tween bound to an owner stops silently (no further
// callback) once that owner is destroyed.
//
// kill() stops a tween where it stands (no completion); complete() jumps to the end value and
// runs the completion callback at once. Callbacks may start and stop tweens; a tween started
// during an update is first advanced by the next one. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/time/services.h"
#include "engine/tween/ease.h"

namespace eng {

class Transform;

// Identifies one tween; empty (false) when none.
struct TweenId {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TweenId, TweenId) = default;
};

struct TweenSettings {
    float duration = 1.0f;  // seconds, >= 0
    float delay = 0.0f;     // seconds, >= 0
    Ease ease = kDefaultEase;
    bool realtime = false;  // true: unscaled time (runs while the time scale is 0)
    // Repeats after the first play: 0 none, n > 0 that many, -1 without end (until killed; the
    // completion callback of an endless tween never runs). yoyo plays every other repeat back.
    int loops = 0;
    bool yoyo = false;
};

// Linear blend of two values of a tweenable type (float, vectors, Color).
inline float tween_mix(float a, float b, float t) {
    return lerp(a, b, t);
}
inline Vec2 tween_mix(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 tween_mix(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Vec4 tween_mix(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * t;
}
inline Color tween_mix(Color a, Color b, float t) {
    return lerp(a, b, t);
}

class TweenSystem : public TweenRunner {
  public:
    using Callback = std::function<void()>;
    using Progress = std::function<void(float eased)>;

    TweenSystem() = default;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The general form. owner may be null (the tween then lives until it ends or is killed).
    TweenId start(const TweenSettings& settings, Callback on_begin, Progress on_update,
                  Callback on_complete = {}, const Object* owner = nullptr);

    // A value from `from` to `to`, handed to `set` every update.
    template <class T>
    TweenId value(T from, T to, const TweenSettings& settings, std::function<void(const T&)> set,
                  Callback on_complete = {}, const Object* owner = nullptr) {
        return start(
            settings, {},
            [from, to, set = std::move(set)](float e) { set(tween_mix(from, to, e)); },
            std::move(on_complete), owner);
    }

    // Transform tweens: the start value is the transform's value when the delay has passed.
    // They are bound to the transform: destroying its object stops them.
    TweenId move_local(Transform& t, Vec3 to, const TweenSettings& settings,
                       Callback on_complete = {});
    TweenId move(Transform& t, Vec3 world_to, const TweenSettings& settings,
                 Callback on_complete = {});
    TweenId rotate_local(Transform& t, Quat to, const TweenSettings& settings,
                         Callback on_complete = {});
    TweenId scale_local(Transform& t, Vec3 to, const TweenSettings& settings,
                        Callback on_complete = {});

    // Stops the tween where it stands; with complete true it first jumps to the end as complete()
    // does. An unknown or finished id is ignored.
    void kill(TweenId id, bool complete = false);
    // Sets the end value and runs the completion callback now.
    void complete(TweenId id);
    void kill_all();
    // Every running tween owned by `owner`: completed at once (their final values set), with or
    // without their completion callbacks; or killed where they stand.
    void complete_all(const Object& owner, bool run_callbacks);
    void kill_all(const Object& owner);

    // A position shake around where the transform is when it begins, returning there at the end.
    // Returns no tween (and moves nothing) for a duration of 0. Values are clamped before use.
    struct Shake {
        float duration = 0.5f;     // seconds, >= 0
        Vec3 strength{1.0f};       // the largest offset on each axis, >= 0
        int vibrato = 10;          // oscillations per second; below 1 counts as 1
        float randomness = 90.0f;  // degrees, 0..180: how far each swing strays from the last
        bool fade_out = true;      // swings shrink toward the end
        Ease ease = Ease::OutQuad;
        bool realtime = false;
    };
    TweenId shake_position(Transform& t, const Shake& shake, Callback on_complete = {});
    bool is_active(TweenId id) const;
    std::size_t active_count() const;

    void update(float scaled_delta, float unscaled_delta) override;

  private:
    struct Tween {
        std::uint64_t id = 0;
        TweenSettings settings;
        Callback on_begin;
        Progress on_update;
        Callback on_complete;
        std::shared_ptr<Liveness> owner;  // null: unowned
        float elapsed = 0;
        bool begun = false;
        bool reversed = false;  // a yoyo repeat running back
        bool dead = false;
    };
    Tween* find(std::uint64_t id);
    const Tween* find(std::uint64_t id) const;
    // Runs begin (if due), the final update and completion. The tween is dead afterwards.
    void finish(std::size_t index);
    void compact();

    std::vector<Tween> tweens_;
    std::uint64_t next_id_ = 1;
    int updating_ = 0;
};

}  // namespace eng
