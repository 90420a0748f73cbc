#include "game/robot/bot_visual.h"

#include "engine/scene/game_object.h"

namespace game {

void BotVisual::SetEnable(bool enabled) {
    game_object().set_active(enabled);
}

void BotVisual::SetDeathAnimationEnable(bool enabled) {
    _isDead = enabled;
    anim->set_bool("death", enabled);
    if (!enabled) SetIdle();
    if (enabled) _alreadyCallIdle = false;
}

void BotVisual::SetIdle() {
    if (_isDead || _alreadyCallIdle) return;
    _alreadyCallIdle = true;
    anim->set_trigger("idle");
}

void BotVisual::SetMoveAnimationEnabled(bool enabled) {
    if (!enabled) {
        SetIdle();
        return;
    }
    _alreadyCallIdle = false;
    anim->set_trigger("move");
}

void BotVisual::SetChargeAnimationEnabled(bool) {
    anim->set_trigger("charge");
}

eng::AnimatorControllerPtr MakeBotAnimatorController() {
    using C = eng::AnimatorController;
    using Mode = C::Condition::Mode;
    auto c = std::make_shared<C>();
    c->parameters = {{"death", C::ParamType::Bool},
                     {"idle", C::ParamType::Trigger},
                     {"move", C::ParamType::Trigger},
                     {"charge", C::ParamType::Trigger}};
    // Requests made while dead are dropped rather than played the moment death ends.
    // Requests made while dead are dropped rather than played the moment death ends.
    c->states = {{"Idle", 1.0f, true},
                 {"Move", 0.6f, true},
                 {"Charge", 0.4f, false},
                 {"Death", 1.2f, false, true}};
    enum { kIdle, kMove, kCharge, kDeath };
    enum { pDeath, pIdle, pMove, pCharge };
    const int any = C::Transition::kAnyState;
    // Death wins over everything and is left only when the flag is cleared.
    c->transitions.push_back({any, kDeath, {{pDeath, Mode::If}}});
    c->transitions.push_back({kDeath, kIdle, {{pDeath, Mode::IfNot}}});
    for (int from : {kIdle, kMove, kCharge}) {
        c->transitions.push_back({from, kMove, {{pMove, Mode::If}, {pDeath, Mode::IfNot}}});
        c->transitions.push_back({from, kCharge, {{pCharge, Mode::If}, {pDeath, Mode::IfNot}}});
        C::Transition idle{from, kIdle, {{pIdle, Mode::If}}};
        c->transitions.push_back(idle);
    }
    // The wind-up look settles back to idle once played.
    c->transitions.push_back({kCharge, kIdle, {}, 0.4f});
    return c;
}

}  // namespace game
