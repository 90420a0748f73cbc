#pragma once
// One bay of the car park: owns a snow mask, has one car assigned, and answers whether it is clean
// and whether its car can reach it over the navigation mesh.
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "game/parking/vehicle.h"

namespace game {

class ParkingSlot : public eng::Behaviour {
public:
    bool isCleaned = false;
    bool isReachable = false;
    bool vehicleHasArrived = false;
    eng::Ref<Vehicle> vehicle;  // assigned by the level controller when gameplay starts
    eng::Ref<eng::Transform> parkingTransform;
    eng::Ref<eng::Transform> parkingFinalPositionTransform;

    // Starts a reachability query; the result lands in isReachable 0.1 s later (or at once when
    // there is no walkable mesh at the slot point, or no car to ask).
    void CanBeReached();
    void SetCleaned();
    void SetVehicleArrived();
};

}  // namespace game
