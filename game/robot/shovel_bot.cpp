#include "game/robot/shovel_bot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/timing/timed_sequence.h"
#include "engine/core/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "game/events/game_events.h"
#include "game/parking/local_nav_mesh_builder.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/bot_visual.h"
#include "game/robot/util_references.h"
#include "game/snow/destructible_trunk.h"
#include "game/snow/dirt.h"

namespace game {

namespace {
constexpr float kStartCutDelay = 0.1f;
constexpr float kAnnounceDelay = 0.2f;
constexpr float kNavmeshInterval = 0.2f;
constexpr float kUnfreezeDelay = 1.0f;
constexpr float kMinDirection = 0.00001f;
}  // namespace

bool ShovelBot::CheckWiring() const {
    std::string missing;
    auto need = [&](bool present, const char* field) {
        if (!present) missing += std::string(" ") + field;
    };
    need(rb.assigned(), "rb");
    need(cutPosition, "cutPosition");
    need(shovelbot.assigned(), "shovelbot");
    need(snowplow.assigned(), "snowplow");
    need(currentBotVisual && aimShotVisual, "aimShotVisual");
    need(snowPiecesFXLeft.assigned(), "snowPiecesFXLeft");
    need(snowPiecesFXRight.assigned(), "snowPiecesFXRight");
    need(releaseFX.assigned(), "releaseFX");
    need(AllowCut, "AllowCut");
    need(AimDirection, "AimDirection");
    need(maxAccumulatedForce, "maxAccumulatedForce");
    need(snowBrush != nullptr, "snowBrush");
    if (missing.empty()) return true;
    eng::log::error("ShovelBot " + game_object().name() + ": missing references:" + missing +
                    " (refused: it stays still)");
    return false;
}

void ShovelBot::on_create() {
    BotVisual* on = (useShovelbotVisual ? shovelbot : snowplow).get();
    BotVisual* off = (useShovelbotVisual ? snowplow : shovelbot).get();
    if (on) on->SetEnable(true);
    if (off) off->SetEnable(false);
    currentBotVisual = on;
    aimShotVisual = on ? on->AimShotVisual : eng::Ref<AimShotVisual>();
    // Everything the aim, the launch and the slide use is handed over with the robot's tree and
    // lives as long as it: checked once here, never again. A robot missing any of it is refused:
    // it runs no frame, step or contact, and never starts.
    if (!CheckWiring()) {
        set_enabled(false);
        return;
    }
    // The indicator detaches its pivot when it starts; remember it so that it can go with the
    // robot, whose descendants (the indicator among them) are already gone by then.
    if (aimShotVisual && aimShotVisual->aimPivot)
        _aimPivotObject = &aimShotVisual->aimPivot->game_object();
    requestedUpdate = true;
    beginPlay = false;
    _dirts.reserve(8);  // a robot overlaps a few slots at most: no growth in play
}

void ShovelBot::on_start() {
    start_routine(StartUp());
}

// Cutting is allowed at 0.1 s, the charge count and the first nav mesh request go out at 0.3 s,
// and the repeating requests follow from 0.5 s on.
eng::Routine ShovelBot::StartUp() {
    co_await eng::wait_seconds(kStartCutDelay);
    if (OnBeginCut) OnBeginCut->raise();
    SetAllowCut(true);
    co_await eng::wait_seconds(kAnnounceDelay);
    OnInitMaxAttempts().raise(maxThrowAttempts);
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    UpdateNavmesh();
}

// Call it once per robot: the loop has no exit of its own, and a second call would run another
// beside the first.
void ShovelBot::UpdateNavmesh() {
    navmeshTask = start_routine(CoUpdateNavmesh());
}

eng::Routine ShovelBot::CoUpdateNavmesh() {
    // One run per request interval for the robot's whole life; looping here instead of starting
    // a fresh run every time keeps the refresh from allocating.
    for (;;) {
        co_await eng::wait_seconds(kNavmeshInterval);
        LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    }
}

// Gates new touches, selection and the sliding work together with cutting; the body's velocity is
// left alone.
void ShovelBot::SetCanMove(bool enabled) {
    canMove = enabled;
    SetAllowCut(enabled);
}

void ShovelBot::SetVisualEnabled(bool enabled) {
    if (currentBotVisual) currentBotVisual->game_object().set_active(enabled);
    // Only hiding reaches the indicator; showing the robot again leaves the indicator's object as
    // it is.
    if (!enabled && aimShotVisual) aimShotVisual->game_object().set_active(false);
}

// Freezes the robot, gives all charges back at once and unfreezes it one second later. The death
// look is undone only in that delayed step.
void ShovelBot::ResetBot() {
    SetCanMove(false);
    SetVisualEnabled(true);
    currentThrowAttempt = 0;
    OnResetCharges().raise();
    transform().set_local_euler_angles(eng::Vec3(0.0f));
    TimedSequence::CreateSequence(this, kUnfreezeDelay, [this] {
        SetCanMove(true);
        SetAllowCut(true);
        BotVisual* visual = currentBotVisual.get();
        // Launch starts the smoke together with the death animation, so playing smoke marks a
        // robot that had spent its last charge.
        if (visual && visual->smokeFX && visual->smokeFX->is_playing()) {
            visual->SetDeathAnimationEnable(false);
            visual->smokeFX->stop();
        }
    });
}

// With 6 attempts, the sixth launch makes this 6 < 6, so selection is refused until Recharge or
// ResetBot lowers the count.
bool ShovelBot::CanSelect() {
    return currentThrowAttempt < maxThrowAttempts && canMove;
}

void ShovelBot::OnSelect() {
    // The override replaces the base version, so it has to set the flag itself.
    isSelected = true;
    if (currentBotVisual) currentBotVisual->SetChargeAnimationEnabled(true);
}

void ShovelBot::on_frame() {
    eng::World& w = world();
    GameFlow* flow = LiveGameFlow();
    const bool canAim = canMove && flow && flow->FlowState().Value() == GameState::Playing;
    // A touch (or the keys' aim) that went down before the robot could be aimed, as the level
    // comes up, aims once it can, for as long as it is held.
    const bool down = UtilReferences::PointerDown(w);
    const bool lifted = UtilReferences::PointerUp(w) || UtilReferences::PointerCancelled(w) ||
                        !UtilReferences::PointerHeld(w);
    if (down && !canAim) _pressedEarly = true;
    if ((down || _pressedEarly) && canAim && !lifted) {
        beginAim = true;
        _pressedEarly = false;
        // A reading left over from a drag that launched nothing must not aim this touch.
        if (down) AimDirection->set(eng::Vec2(0.0f));
    }
    if (lifted) _pressedEarly = false;
    // A cancelled aim launches nothing and takes its indicator away at once (the reading may
    // still hold the last deflection this frame).
    if (UtilReferences::PointerCancelled(w) && beginAim) {
        beginAim = false;
        AimDirection->set(eng::Vec2(0.0f));
        if (eng::GameObject* shot = aimShotVisual->aimShot.get()) shot->set_active(false);
        return;
    }
    bool aiming = eng::length(AimDirection->get()) * kAimReach > 0.1f;
    if (aiming && beginAim) {
        beginPlay = true;
        AimStep();
        OnBeginAim().raise();
    }
    if (UtilReferences::PointerUp(w) && beginAim) {
        beginAim = false;
        if (aiming) {
            Launch();
            AimDirection->set(eng::Vec2(0.0f));
        }
    }
}

void ShovelBot::AimStep() {
    eng::Vec2 d = AimDirection->get();
    eng::Vec3 p = transform().position();
    // The stick's x and y become world x and z, which puts the aim point on the robot's own
    // height.
    eng::Vec3 h(p.x + kAimReach * d.x, p.y, p.z + kAimReach * d.y);
    eng::Vec3 flat(h.x - p.x, 0.0f, h.z - p.z);
    // Dividing by the reach turns the distance back into the drag length, capped at 1: a drag of
    // (0.3, 0.4) is 0.5 long and gives half the maximum force, while one of length 1.2 gives just
    // the full force.
    currentAccumulatedForce =
        std::min(eng::length(flat) / kAimReach, 1.0f) * maxAccumulatedForce->get();
    // The caller's aiming test keeps this vector from being zero, so there is a direction to look
    // along.
    transform().set_rotation(eng::look_rotation(flat));
    _direction = flat;
    aimShotVisual->UpdateVisual(h);
}

void ShovelBot::Launch() {
    releaseFX->play();
    aimShotVisual->aimShot->set_active(false);
    rb->set_velocity(eng::length(_direction) > kMinDirection
                         ? eng::normalized(_direction) * currentAccumulatedForce
                         : eng::Vec3(0.0f));
    _settleStamped = false;
    ++currentThrowAttempt;
    OnChargeChanged().raise(maxThrowAttempts - currentThrowAttempt, false);
    BotVisual& visual = *currentBotVisual;
    if (currentThrowAttempt != maxThrowAttempts) {
        visual.SetMoveAnimationEnabled(true);
    } else {
        visual.smokeFX->play();
        visual.SetDeathAnimationEnable(true);
    }
}

void ShovelBot::on_physics_step() {
    eng::Vec3 p = transform().position();
    cutPosition->set(eng::Vec3(p.x, p.z + kClipPlaneOffset, 0.0f));
    if (!canMove || !beginPlay) return;
    const float speed = eng::length(rb->velocity());
    const bool settle = !_settleStamped && speed < kSettleStampSpeed;
    if (settle) _settleStamped = true;
    // A robot whose stop has been reported wipes nothing more until it moves again: the stop's
    // decision has read the masks, and a bay turning clean after it would wait for no one.
    if (!requestedUpdate || speed > minSpeed)
        for (const eng::Ref<Dirt>& dirt : _dirts)
            if (Dirt* d = dirt.get()) d->TryClean(transform().position(), snowBrush, settle);
    StopDetection(speed);
    PloughEffects();
}

// A latch that reports each rest once: falling below minSpeed raises the notification, and only a
// speed above minSpeed arms it again. A speed exactly equal to minSpeed changes nothing.
void ShovelBot::StopDetection(float s) {
    if (s < minSpeed && !requestedUpdate) {
        OnShovelBotStop().raise();
        requestedUpdate = true;
        // With no charges left the idle pose is skipped, so it does not replace the death
        // animation.
        if (currentThrowAttempt < maxThrowAttempts) currentBotVisual->SetIdle();
    } else if (s > minSpeed && requestedUpdate) {
        requestedUpdate = false;
    }
}

void ShovelBot::PloughEffects() {
    BotVisual& visual = *currentBotVisual;
    eng::Vec3 v = rb->velocity();
    if (!(eng::length(v) > minSpeed)) {
        _ploughing = false;
        if (visual.snowFX->is_playing()) visual.snowFX->stop();
        return;
    }
    transform().set_rotation(eng::look_rotation(v));
    // The snow itself, not the navigation mesh (which keeps a clearance from every wall and is
    // rebuilt only now and then): is any left just beyond the cut's front?
    const eng::Vec3 p = transform().position();
    const eng::Vec3 f = transform().forward();
    _ploughing = false;
    for (float side : {0.0f, -kPloughProbeSpread, kPloughProbeSpread}) {
        const float a = side * eng::kDeg2Rad;
        const eng::Vec3 d(f.x * std::cos(a) - f.z * std::sin(a), 0.0f,
                          f.x * std::sin(a) + f.z * std::cos(a));
        const eng::Vec3 probe = p + d * kPloughProbe;
        if (DestructibleTrunk::SnowLiesAt({probe.x, probe.z + kClipPlaneOffset})) {
            _ploughing = true;
            break;
        }
    }
    if (_ploughing) {
        if (!visual.snowFX->is_playing()) visual.snowFX->play();
        snowPiecesFXLeft->emit(1);
        snowPiecesFXRight->emit(1);
    } else if (visual.snowFX->is_playing()) {
        visual.snowFX->stop();
    }
}

void ShovelBot::on_trigger_enter(eng::Collider& other) {
    eng::GameObject& o = other.game_object();
    if (o.compare_tag(kBatteryTag) && currentThrowAttempt != 0 && o.active_in_hierarchy()) {
        Recharge();
        // Destruction waits for the end of the frame; deactivating now keeps a battery that
        // touches two of the robot's volumes in one step from giving two charges.
        o.set_active(false);
        scene().destroy(o);
    }
    if (o.compare_tag(kSnowTag)) _dirts.emplace_back(o.get_component<Dirt>());
}

void ShovelBot::on_trigger_exit(eng::Collider& other) {
    eng::GameObject& o = other.game_object();
    if (!o.compare_tag(kSnowTag)) return;
    eng::Ref<Dirt> dirt(o.get_component<Dirt>());
    // Each enter adds an entry and each exit removes one, so a slot entered through two volumes
    // stays listed until both are left.
    auto it = std::find(_dirts.begin(), _dirts.end(), dirt);
    if (it != _dirts.end()) _dirts.erase(it);
}

void ShovelBot::Recharge() {
    BotVisual& visual = *currentBotVisual;
    eng::ParticleSystem& fx = *visual.pickBatteryFX;
    // Detaching is needed only at the first pick-up; later ones just move the same effect and
    // replay it.
    if (fx.transform().parent()) {
        fx.transform().set_parent(nullptr, true);
        // Left behind where the battery was, out of the robot's tree: it goes with the robot.
        _pickBatteryFXObject = &fx.game_object();
    }
    fx.transform().set_position(transform().position());
    fx.play();
    --currentThrowAttempt;
    // After 6 launches of 6, a battery lowers the spent count to 5 and reports 1 charge left.
    OnChargeChanged().raise(maxThrowAttempts - currentThrowAttempt, true);
    if (visual.smokeFX->is_playing()) {
        visual.smokeFX->stop();
        visual.SetDeathAnimationEnable(false);
    }
    visual._isDead = false;
}

void ShovelBot::on_disable() {
    if (aimShotVisual) aimShotVisual->game_object().set_active(false);
}

void ShovelBot::on_destroy() {
    if (eng::GameObject* pivot = _aimPivotObject.get()) scene().destroy(*pivot);
    if (eng::GameObject* fx = _pickBatteryFXObject.get()) scene().destroy(*fx);
}

}  // namespace game
