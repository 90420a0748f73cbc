#pragma once
// One cell of the charge row: its filled image shows the charge (1 full, 0 empty); the "used"
// image is on while the cell is empty. Each change animates the fill over 0.3 s.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"

namespace game {

class BatteryChargeElement : public eng::Behaviour {
  public:
    static constexpr float kFillSeconds = 0.3f;

    eng::Ref<eng::Image> ChargedImage;
    eng::Ref<eng::Image> UsedChargeImage;
    bool isCharged = true;
    eng::TweenId chargeTween;

    // Animates the cell to full (true) or empty (false). A cell already in the asked state only
    // loses its running animation, where it stands.
    void SetChargeState(bool isCharging);
};

}  // namespace game
