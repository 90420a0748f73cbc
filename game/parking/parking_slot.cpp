#include "game/parking/parking_slot.h"

#include "common/timing/timed_sequence.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/world/world.h"
#include "game/events/game_events.h"
#include "game/snow/dirt.h"

namespace game {

void ParkingSlot::on_create() {
    if (OnStartGameplay) OnStartGameplay->add_listener<&ParkingSlot::StartGameplay>(this);
    registered_ = true;
}

void ParkingSlot::on_start() {
    // Stops during the slot's first second are not its business; the level controller still asks.
    TimedSequence::CreateSequence(this, 1.0f, [this] {
        if (!vehicleHasArrived) ShovelBotStopNotification().add<&ParkingSlot::ShovelBotStop>(this);
    });
}

void ParkingSlot::on_destroy() {
    ShovelBotStopNotification().remove<&ParkingSlot::ShovelBotStop>(this);
    if (registered_ && OnStartGameplay)
        OnStartGameplay->remove_listener<&ParkingSlot::StartGameplay>(this);
    registered_ = false;
}

void ParkingSlot::StartGameplay() {
    if (pulseFX) pulseFX->play();
}

void ParkingSlot::ShovelBotStop() {
    if (isCleaned) CanBeReached();
}

void ParkingSlot::CanBeReached() {
    if (vehicleHasArrived) return;
    const eng::NavSystem* nav = world().services().get<eng::NavSystem>();
    // Where every frame starts by installing the builds asked for before it (headless runs),
    // the mesh is never more than that frame behind and the query runs at once.
    if (nav && !nav->wait_at_frame_start() && !nav->installed_through(nav->last_ticket())) {
        awaitedTicket_ = nav->last_ticket();
        awaitingBuild_ = true;
        awaitedAnswer_ = true;
        return;
    }
    awaitingBuild_ = false;
    Query();
}

void ParkingSlot::Query() {
    const eng::NavSystem* nav = world().services().get<eng::NavSystem>();
    const eng::Vec3 target =
        parkingTransform ? parkingTransform->position() : transform().position();
    eng::NavHit hit;
    if (!nav || !nav->sample_position(target, kSampleRadius, kWalkableAreaMask, hit)) {
        SetReachable(false);
        awaitedAnswer_ = false;
        return;
    }
    // A slot without a car (a level whose car and slot counts differ) cannot be reached by it.
    eng::NavMeshAgent* agent = vehicle ? vehicle->Agent() : nullptr;
    if (!agent) {
        SetReachable(false);
        awaitedAnswer_ = false;
        return;
    }
    eng::NavPath path;
    const bool computed = agent->calculate_path(target, path);
    const bool complete = computed && path.status == eng::NavPathStatus::Complete;
    const bool awaited = awaitedAnswer_;
    TimedSequence::CreateSequence(this, 0.1f, [this, complete, awaited] {
        SetReachable(complete);
        if (awaited) awaitedAnswer_ = false;
    });
}

void ParkingSlot::SetReachable(bool reachable) {
    isReachable = reachable;
    reachabilityKnown_ = true;
    // Queries run after the mask's start, by which time its material is the slot's own copy.
    if (dirt && dirt->material)
        dirt->material->set_float(kReachableProperty, reachable ? 1.0f : 0.0f);
}

void ParkingSlot::SetCleaned() {
    if (vehicleHasArrived) return;
    if (discoverFX) discoverFX->play();
    isCleaned = true;
    if (discoverAnimation) discoverAnimation->PlayForward();
}

void ParkingSlot::SetVehicleArrived() {
    vehicleHasArrived = true;
    ShovelBotStopNotification().remove<&ParkingSlot::ShovelBotStop>(this);
}

void ParkingSlot::on_frame() {
    if (awaitingBuild_) {
        const eng::NavSystem* nav = world().services().get<eng::NavSystem>();
        if (!nav || nav->installed_through(awaitedTicket_)) {
            awaitingBuild_ = false;
            Query();
        }
    }
    const float percentage = dirt ? dirt->cleanPercentage : 0.0f;
    if (pulseFX && pulseFX->is_playing() && percentage > kPulseStopPercentage) pulseFX->stop();
    // On the first level the caption names the bay's task while the bay is buried, from the
    // first frame, and goes once the bay is clean (a clean bay needs no caption, and the caption
    // would otherwise hang over the parked car).
    if (slotLabel) {
        GameFlow* flow = LiveGameFlow();
        const eng::Variable<int>* level = flow ? flow->FlowLevel() : nullptr;
        const bool show = level && level->get() == 1 && !isCleaned && !vehicleHasArrived;
        if (slotLabel->active_self() != show) slotLabel->set_active(show);
    }
}

}  // namespace game
