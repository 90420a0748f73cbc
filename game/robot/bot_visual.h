#pragma once
// One of the robot's two interchangeable looks: its animation controller, effects and aim
// indicator. It keeps the controller from receiving redundant idle requests and keeps the idle
// pose away while the robot is out of charges ("dead").
#include "engine/render/animator.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"

namespace game {

class AimShotVisual;

class BotVisual : public eng::Behaviour {
  public:
    eng::Ref<game::AimShotVisual> AimShotVisual;
    eng::Ref<eng::Animator> anim;  // bool "death"; triggers "idle", "move", "charge"
    eng::Ref<eng::ParticleSystem> pickBatteryFX;
    eng::Ref<eng::ParticleSystem> smokeFX;
    eng::Ref<eng::ParticleSystem> snowFX;
    bool _isDead = false;
    bool _alreadyCallIdle = true;

    void SetEnable(bool enabled);
    void SetDeathAnimationEnable(bool enabled);
    void SetIdle();
    void SetMoveAnimationEnabled(bool enabled);
    // The argument is ignored: the charge trigger fires either way.
    void SetChargeAnimationEnabled(bool enabled);
    void Recharge() { _isDead = false; }
};

// The robot's animation controller: Idle, Move, Charge and Death.
eng::AnimatorControllerPtr MakeBotAnimatorController();

}  // namespace game
