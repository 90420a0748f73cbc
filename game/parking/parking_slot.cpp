#include "game/parking/parking_slot.h"

#include "common/timing/timed_sequence.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/world.h"

namespace game {

void ParkingSlot::CanBeReached() {
    if (vehicleHasArrived) return;
    const eng::NavSystem* nav = world().services().get<eng::NavSystem>();
    eng::Vec3 target = parkingTransform ? parkingTransform->position() : transform().position();
    eng::NavHit hit;
    if (!nav || !nav->sample_position(target, 0.1f, 1u, hit)) {
        isReachable = false;
        return;
    }
    // A slot without a car cannot be reached by it.
    if (!vehicle) {
        isReachable = false;
        return;
    }
    eng::NavPath path;
    bool computed = nav->calculate_path(vehicle->transform().position(), target, 1u, path);
    bool complete = computed && path.status == eng::NavPathStatus::Complete;
    TimedSequence::CreateSequence(this, 0.1f, [this, complete] { isReachable = complete; });
}

void ParkingSlot::SetCleaned() {
    if (vehicleHasArrived) return;
    isCleaned = true;
}

void ParkingSlot::SetVehicleArrived() { vehicleHasArrived = true; }

}  // namespace game
