#include "game/parking/vehicle.h"

#include "common/timing/timed_sequence.h"
#include "game/parking/parking_slot.h"

namespace game {

void Vehicle::GoToPartingSlot(ParkingSlot* parkingSlot) {
    parkingSlotTarget = eng::Ref<ParkingSlot>(parkingSlot);
    // Driving along the navigation mesh is the agent's; it is attached with the level's cars.
    TimedSequence::CreateSequence(this, 0.2f, [this] { beginMove = true; });
}

}  // namespace game
