#include "game/parking/parking_slot.h"

#include <algorithm>

#include "common/timing/timed_sequence.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/render/camera.h"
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
    if (awaitingBuild_ && vehicleHasArrived) awaitingBuild_ = awaitedAnswer_ = false;
    if (awaitingBuild_) {
        const eng::NavSystem* nav = world().services().get<eng::NavSystem>();
        if (!nav || nav->installed_through(awaitedTicket_)) {
            awaitingBuild_ = false;
            Query();
        }
    }
    if (eng::ParticleSystem* pulse = pulseFX.get(); pulse && pulse->is_playing()) {
        const Dirt* d = dirt.get();
        if ((d ? d->cleanPercentage : 0.0f) > kPulseStopPercentage) pulse->stop();
    }
    // On the first level the caption names the bay's task while the bay is buried, from the
    // first frame, and goes once the bay is clean (a clean bay needs no caption, and the caption
    // would otherwise hang over the parked car).
    if (eng::GameObject* label = slotLabel.get()) {
        const bool show = !isCleaned && !vehicleHasArrived && [] {
            GameFlow* flow = LiveGameFlow();
            const eng::Variable<int>* level = flow ? flow->FlowLevel() : nullptr;
            return level && level->get() == 1;
        }();
        if (label->active_self() != show) label->set_active(show);
        if (show) FadeCaption(CaptionOverRobot());
    }
}

bool ParkingSlot::CaptionOverRobot() const {
    const eng::Transform* robot = captionClearOf.get();
    const eng::Camera* camera = eng::Camera::find_main(scene());
    if (!robot || !camera || !slotLabel || captionHalfSize == eng::Vec2(0.0f)) return false;
    // While no transform at all changed, the stamps are those read last time.
    const std::uint64_t latest = eng::Transform::latest_stamp();
    const bool still = latest == captionLatest_ && camera == captionView_.camera &&
                       robot == captionView_.robot && slotLabel.get() == captionLabel_;
    captionLatest_ = latest;
    captionLabel_ = slotLabel.get();
    const CaptionView view{camera,
                           robot,
                           still ? captionView_.cameraStamp : camera->transform().world_stamp(),
                           still ? captionView_.robotStamp : robot->world_stamp(),
                           still ? captionView_.labelStamp : slotLabel->transform().world_stamp(),
                           camera->field_of_view,
                           captionClearReach,
                           camera->pixel_size,
                           camera->lens_shift,
                           captionHalfSize};
    if (view == captionView_) return captionOver_;
    captionOver_ = CaptionOverRobotOnScreen(*robot, *camera);
    captionView_ = view;
    return captionOver_;
}

bool ParkingSlot::CaptionOverRobotOnScreen(const eng::Transform& robot,
                                           const eng::Camera& camera) const {
    // Both as rectangles on the screen: the caption's four corners as it faces the camera, the
    // robot's box from the ground to its top.
    eng::Vec2 lo{1e30f}, hi{-1e30f};
    auto take = [&](eng::Vec2& a, eng::Vec2& b, eng::Vec3 world) {
        const eng::Vec3 p = camera.world_to_screen_point(world);
        if (p.z <= 0.0f) return false;
        a = glm::min(a, eng::Vec2(p));
        b = glm::max(b, eng::Vec2(p));
        return true;
    };
    const eng::Quat facing = camera.transform().rotation();
    const eng::Vec3 right = facing * eng::Vec3(captionHalfSize.x, 0.0f, 0.0f);
    const eng::Vec3 up = facing * eng::Vec3(0.0f, captionHalfSize.y, 0.0f);
    const eng::Vec3 centre = slotLabel->transform().position();
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            if (!take(lo, hi, centre + right * sx + up * sy)) return false;
    eng::Vec2 rlo{1e30f}, rhi{-1e30f};
    const eng::Vec3 at = robot.position();
    const float r = captionClearReach;
    for (int i = 0; i < 8; ++i) {
        const eng::Vec3 corner =
            at + eng::Vec3((i & 1) ? r : -r, (i & 2) ? 2.0f * r : 0.0f, (i & 4) ? r : -r);
        if (!take(rlo, rhi, corner)) return false;
    }
    return lo.x < rhi.x && rlo.x < hi.x && lo.y < rhi.y && rlo.y < hi.y;
}

void ParkingSlot::FadeCaption(bool over) {
    if (captionGraphics_.empty()) {
        std::vector<eng::Graphic*> graphics;
        slotLabel->get_components_in_children(graphics, true);
        for (eng::Graphic* g : graphics) captionGraphics_.emplace_back(g, g->color.a);
    }
    const float step = world().time().delta / kCaptionFadeSeconds;
    const float shown = std::clamp(captionShown_ + (over ? -step : step), 0.0f, 1.0f);
    if (shown == captionShown_) return;
    captionShown_ = shown;
    for (auto& [g, alpha] : captionGraphics_) g->color.a = alpha * shown;
}

}  // namespace game
