#pragma once
// Scenery the robot bounces off: plays its hit animation and effect when the player's body
// starts touching it. Other collisions are ignored.
#include "engine/render/animator.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

class Obstacle : public eng::Behaviour {
  public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kHitTrigger = "hit";

    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::ParticleSystem> collisionFX;

    void on_collision_enter(const eng::Collision& collision) override;
};

}  // namespace game
