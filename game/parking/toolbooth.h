#pragma once
// The toll booth: at the start of the level it slides its clip shape along the lane so the lane
// is cut out of the snow, and at completion it plays the barrier's opening animation.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_animation.h"

namespace game {

class TollBoothClipper;

class Toolbooth : public eng::Behaviour {
  public:
    static constexpr float kStartDelay = 0.3f;  // until the cut starts
    static constexpr float kSlideDelay = 1.0f;  // from the cut's start to the slide's
    static constexpr float kSlideDuration = 0.5f;

    eng::Ref<eng::TweenAnimation> animation;
    eng::Ref<TollBoothClipper> clipper;
    eng::Vec3 endPoint{0.0f};  // local to clipTransform's parent
    eng::Ref<eng::Transform> clipTransform;
    bool isOpen = false;

    void ToggleOpenToolBooth();
    void SetToolBoothOpen(bool open);

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    eng::Routine OpeningCut();
    void CopyCutPosition();
    bool registered_ = false;
};

}  // namespace game
