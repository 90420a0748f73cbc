/*
 * Moves one cell between full and empty. SetChargeState stops the running tween, then starts
 * another from the fill as it stands and leaves the "used" image to the tween's completion
 * callback; without a tween service or fill image it applies the end state at once.
 */
#include "game/ui/battery_charge_element.h"

#include "engine/world/world.h"

namespace game {

void BatteryChargeElement::SetChargeState(bool isCharging) {
    auto* tweens = world().services().get<eng::TweenSystem>();
    if (tweens && chargeTween) tweens->kill(chargeTween);
    chargeTween = {};
    if (isCharging == isCharged) return;
    eng::Ref<eng::Image> fill = ChargedImage, used = UsedChargeImage;
    auto done = [used, isCharging] {
        if (eng::Image* u = used.get()) u->set_enabled(!isCharging);
    };
    const float to = isCharging ? 1.0f : 0.0f;
    if (!tweens || !fill) {
        if (eng::Image* f = fill.get()) f->fill_amount = to;
        done();
    } else {
        // Starting from the amount on screen avoids a jump: a cell stopped at 0.4 while emptying
        // refills from 0.4 to 1.
        const float from = fill->fill_amount;
        eng::TweenSettings s;
        s.duration = kFillSeconds;
        chargeTween = tweens->value<float>(
            from, to, s,
            [fill](const float& v) {
                if (eng::Image* f = fill.get()) f->fill_amount = v;
            },
            done, fill.get());
    }
    isCharged = isCharging;
}

}  // namespace game
