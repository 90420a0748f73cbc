/*
 * Keeps the cell row in step with two ShovelBot events: one sizes the row, the other fills or
 * empties a single cell. Both share _lastChargeIndex, which marks the last full cell, or cell 0
 * once that is emptied too. The subscriptions carry a pointer to this object, so destruction has
 * to undo them.
 */
#include "game/ui/battery_ui.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/robot/shovel_bot.h"

namespace game {

void BatteryUI::on_create() {
    ShovelBot::OnInitMaxAttempts().add<&BatteryUI::InitMaxAttempts>(this);
    ShovelBot::OnChargeChanged().add<&BatteryUI::ChargeChanged>(this);
}

void BatteryUI::on_destroy() {
    ShovelBot::OnInitMaxAttempts().remove<&BatteryUI::InitMaxAttempts>(this);
    ShovelBot::OnChargeChanged().remove<&BatteryUI::ChargeChanged>(this);
}

BatteryChargeElement* BatteryUI::Cell(int index) const {
    if (index < 0 || index >= static_cast<int>(chargeElements.size())) return nullptr;
    return chargeElements[static_cast<std::size_t>(index)].get();
}

void BatteryUI::InitMaxAttempts(int maxAttempts) {
    // An unchanged count refills the existing cells instead of rebuilding them; 0 on an empty row
    // just leaves the index at -1.
    if (maxAttempts == static_cast<int>(chargeElements.size())) {
        ResetCharges();
        return;
    }
    for (auto it = chargeElements.rbegin(); it != chargeElements.rend(); ++it)
        if (BatteryChargeElement* cell = it->get()) scene().destroy(cell->game_object());
    chargeElements.clear();
    eng::Transform* row = parent ? parent : &transform();
    for (int i = 0; i < maxAttempts; ++i) {
        eng::GameObject& copy = scene().instantiate(elementTemplate, row);
        copy.transform().set_local_scale(eng::Vec3(1.0f));
        chargeElements.emplace_back(copy.get_component<BatteryChargeElement>());
    }
    _lastChargeIndex = static_cast<int>(chargeElements.size()) - 1;
}

void BatteryUI::ResetCharges() {
    for (auto& cell : chargeElements)
        if (BatteryChargeElement* c = cell.get()) c->SetChargeState(true);
    _lastChargeIndex = static_cast<int>(chargeElements.size()) - 1;
}

// With three cells the index starts at 2; throws leaving 2, 1 and 0 charges empty cells 2, 1 and
// 0, and the index stops at 0. A pick-up to 1 therefore refills cell 0 without moving, and one to
// 2 steps to cell 1 first.
void BatteryUI::ChargeChanged(int chargesLeft, bool isCharging) {
    if (isCharging) {
        // The index moves only when the change lands inside the row.
        if (chargesLeft > 1 && Cell(_lastChargeIndex + 1)) ++_lastChargeIndex;
        if (BatteryChargeElement* c = Cell(_lastChargeIndex)) c->SetChargeState(true);
        return;
    }
    BatteryChargeElement* c = Cell(_lastChargeIndex);
    if (!c) return;
    c->SetChargeState(false);
    if (chargesLeft > 0) --_lastChargeIndex;
}

}  // namespace game
