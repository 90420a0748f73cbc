/*
 * Drives the car through two legs as a small state machine: beginMove says whether a leg is being
 * watched, moveToFinalPos which leg it is. GoToPartingSlot sets the first destination, and
 * BeginMove, run by a timer, arms the physics step. That step detects each arrival, either
 * starting the second leg or reporting that the car has parked. Separately, two channels play and
 * stop the emotion effect.
 */
#include "game/parking/vehicle.h"

#include "common/timing/timed_sequence.h"
#include "game/parking/parking_slot.h"

namespace game {

void Vehicle::on_create() {
    if (OnLevelLose) OnLevelLose->add_listener<&Vehicle::LevelLose>(this);
    if (OnStartGameplay) OnStartGameplay->add_listener<&Vehicle::StartGameplay>(this);
    registered_ = true;
}

void Vehicle::on_destroy() {
    if (!registered_) return;
    if (OnLevelLose) OnLevelLose->remove_listener<&Vehicle::LevelLose>(this);
    if (OnStartGameplay) OnStartGameplay->remove_listener<&Vehicle::StartGameplay>(this);
    registered_ = false;
}

void Vehicle::StartGameplay() {
    if (emojiFX) emojiFX->stop();
}

void Vehicle::LevelLose() {
    if (emojiFX) emojiFX->play();
}

void Vehicle::GoToPartingSlot(ParkingSlot* parkingSlot) {
    parkingSlotTarget = eng::Ref<ParkingSlot>(parkingSlot);
    if (agent && parkingSlot && parkingSlot->parkingTransform)
        agent->set_destination(parkingSlot->parkingTransform->position());
    if (smokeFX) smokeFX->play();
    TimedSequence::CreateSequence(this, 0.2f, [this] { BeginMove(); });
}

bool Vehicle::Arrived(const eng::NavMeshAgent& a) {
    return a.remaining_distance() < kArrivalDistance || a.at_stopping_point();
}

void Vehicle::BeginMove() {
    beginMove = true;
    // The step idles itself while beginMove is false, so it must be woken here or the arrival
    // would go unseen.
    set_physics_step_idle(false);
}

void Vehicle::on_physics_step() {
    // Until a leg begins there is nothing to watch: the step leaves the dispatch meanwhile.
    if (!beginMove) {
        set_physics_step_idle(true);
        return;
    }
    if (!agent || !Arrived(*agent)) return;
    ParkingSlot* slot = parkingSlotTarget.get();
    if (!moveToFinalPos) {
        // Cleared for the 0.1 s pause: otherwise each step that still found the car arrived would
        // come back here and schedule another sequence.
        beginMove = false;
        if (slot && slot->parkingFinalPositionTransform)
            agent->set_destination(slot->parkingFinalPositionTransform->position());
        if (smokeFX) smokeFX->play();
        TimedSequence::CreateSequence(this, 0.1f, [this] {
            BeginMove();
            moveToFinalPos = true;
        });
        return;
    }
    if (smokeFX) smokeFX->stop();
    reachParkingSlot.raise();
    if (reachDestinationFX) reachDestinationFX->play();
    reachedDestination = true;
    if (slot) slot->SetVehicleArrived();
    beginMove = false;
}

}  // namespace game
