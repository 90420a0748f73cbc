#pragma once
// The row of battery cells that shows the robot's charges left: one cell per charge, built from
// a template when the robot announces its charge count; a throw empties the last full cell and a
// pick-up refills the first empty one. A charge change that points outside the row (a launch
// before the row was built, a level without charges) is ignored.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object_template.h"
#include "engine/scene/ref.h"
#include "game/ui/battery_charge_element.h"

namespace game {

class BatteryUI : public eng::Behaviour {
  public:
    eng::ObjectTemplate elementTemplate;  // its root holds a BatteryChargeElement
    eng::Transform* parent = nullptr;     // the row; null places the cells under this object
    std::vector<eng::Ref<BatteryChargeElement>> chargeElements;
    int _lastChargeIndex = -1;

    void InitMaxAttempts(int maxAttempts);
    void ChargeChanged(int chargesLeft, bool isCharging);
    void ResetCharges();
    void ChangeChargeIndex(int value) { _lastChargeIndex = value; }

    void on_create() override;
    void on_destroy() override;

  private:
    BatteryChargeElement* Cell(int index) const;
};

}  // namespace game
