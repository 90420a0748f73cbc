#pragma once
// An editor-style tween animation on a scene object: one property (move, rotate, scale or fade)
// animated between `from` and `to`, played forward (towards `to`) or backwards (towards `from`).
// Playing resumes from where the animation stands, so a backwards play halfway through a forward
// one returns over the part already played. `delay` is waited at the start of every play.
//
// Values: Move and Scale use from/to as local position or local scale (x, y, z); Rotate as local
// Euler angles in degrees; Fade hands the x component (alpha, 0..1) to `fade`.
// Needs the world's TweenSystem service; without it a play jumps to its end at once.
#include <functional>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/shared/delegate.h"
#include "engine/tween/tween_system.h"

namespace eng {

class TweenAnimation : public Component {
  public:
    enum class Kind { Move, Rotate, Scale, Fade };

    Kind kind = Kind::Move;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float duration = 1.0f;  // seconds for a whole play from one end to the other
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    bool realtime = false;
    Ref<Transform> target;                  // empty: this object's transform
    std::function<void(float alpha)> fade;  // Fade only
    EventList<> onComplete;                 // after a play reaches its end (either direction)

    void PlayForward() { Play(1.0f); }
    void PlayBackwards() { Play(0.0f); }
    // Stops where it stands.
    void Stop();
    // Progress 0 (at from) .. 1 (at to), linear in time.
    float Progress() const { return progress_; }
    bool IsPlaying() const;
    // Applies the value at progress p (0..1) at once.
    void Apply(float p);

    void on_destroy() override { Stop(); }

  private:
    void Play(float goal);
    TweenId tween_;
    float progress_ = 0.0f;
};

}  // namespace eng
