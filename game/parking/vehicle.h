#pragma once
// A car: stands still during play, and at completion drives to its slot in two legs and reports
// its arrival.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/delegate.h"

namespace game {

class ParkingSlot;

class Vehicle : public eng::Behaviour {
public:
    eng::Ref<ParkingSlot> parkingSlotTarget;
    bool beginMove = false;
    eng::Delegate<> reachParkingSlot;  // invoked once, when the car has parked
    bool moveToFinalPos = false;
    bool reachedDestination = false;

    void GoToPartingSlot(ParkingSlot* parkingSlot);
};

}  // namespace game
