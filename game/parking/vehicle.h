#pragma once
// A car: stands still during play (its navigation agent answers its slot's reachability query),
// and at completion drives to its slot in two legs, first to the slot's entry point and then to
// its final point, and reports its arrival. It shows an emotion effect while the level is lost.
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/shared/delegate.h"

namespace game {

class ParkingSlot;

class Vehicle : public eng::Behaviour {
  public:
    // A leg ends once the car is strictly closer than this to its point, or has come to rest at
    // its agent's stopping distance, whichever comes first: a stopping distance at or above this
    // still ends the leg.
    static constexpr float kArrivalDistance = 0.1f;

    eng::Ref<eng::NavMeshAgent> agent;
    eng::Ref<eng::ParticleSystem> reachDestinationFX;
    eng::Ref<eng::ParticleSystem> smokeFX;
    eng::Ref<eng::ParticleSystem> emojiFX;
    eng::Channel<>* OnLevelLose = nullptr;
    eng::Channel<>* OnStartGameplay = nullptr;
    eng::Ref<ParkingSlot> parkingSlotTarget;
    bool beginMove = false;  // read it freely; only this car sets it (its physics step waits on it)
    eng::Delegate<> reachParkingSlot;  // invoked once, when the car has parked
    bool moveToFinalPos = false;
    bool reachedDestination = false;

    eng::NavMeshAgent* Agent() const { return agent.get(); }

    void GoToPartingSlot(ParkingSlot* parkingSlot);
    void StartGameplay();
    void LevelLose();

    void on_create() override;
    void on_physics_step() override;
    void on_destroy() override;

    // Whether the current leg has ended (see kArrivalDistance).
    static bool Arrived(const eng::NavMeshAgent& agent);

  private:
    void BeginMove();
    bool registered_ = false;
};

}  // namespace game
