#pragma once
// Caps one rigid body's speed every physics step. The cap can be replaced for good, or for a
// number of real-time seconds (unaffected by the time scale) after which the starting cap
// returns. The operations are public for editor bindings.
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/time/routine.h"

namespace game {

class RigidbodyVelocityLimiter : public eng::Behaviour {
  public:
    float maxVelocity = 100.0f;  // the starting cap, units per second; read at creation only
    eng::Ref<eng::Rigidbody> rigidbody;
    float currMaxVelocity = 0.0f;
    float initialSpeedLimit = 0.0f;
    eng::RoutineHandle tempVelocityTask;  // not cleared when the wait ends

    void TemporarilyOverrideMaxVelocity(float newMax, float duration);
    void OverrideMaxVelocity(float newMax) { currMaxVelocity = newMax; }
    void RestoreInitialLimit() { currMaxVelocity = initialSpeedLimit; }
    // The editor's fill-in when a value is edited: an empty body becomes the own object's.
    void OnValidate();

    void on_create() override;
    void on_physics_step() override;

  private:
    eng::Routine RestoreInitialVelocitySequence(float duration);
};

}  // namespace game
