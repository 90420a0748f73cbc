/*
 * Moves and turns scene objects, keeps the main camera's field of view, reports camera blends and
 * destroys objects on request. The per-frame components read poses or the game clock and write a
 * transform; those that follow another object's pose read it in the late hook, and
 * FollowLastFramePose shows what it recorded there in its next frame hook. FrameMotion decides
 * which hook calls Advance, while its subclasses supply the motion. Shakes and delayed destruction
 * are handed to the tween system and to a routine.
 */
#include "common/motion/motion_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/camera_rig/camera_brain.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/time/routine.h"
#include "engine/tween/tween_system.h"
#include "engine/world/world.h"

namespace game {

namespace {
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

// Forward toward `point` with `up` as the hint; a point on the object itself keeps the rotation.
void TurnToward(eng::Transform& t, eng::Vec3 point, eng::Vec3 up) {
    eng::Vec3 d = point - t.position();
    if (glm::dot(d, d) > 0.0f) t.set_rotation(eng::look_rotation(d, up));
}
}  // namespace

void LookAtCamera::on_late_frame() {
    if (glm::dot(worldUp, worldUp) == 0.0f) worldUp = {0, 1, 0};
    const eng::Camera* camera = eng::Camera::find_main(scene());
    if (!camera) return;  // the scene check reports a missing camera at load
    eng::Transform& t = transform();
    // The turn depends only on the camera's and this object's world poses and the settings: when
    // none of them moved since the last one, it would set the same rotation again. While no
    // transform at all changed, the stamps are those read last time.
    const std::uint64_t latest = eng::Transform::latest_stamp();
    // The camera is compared too: another one can become the main camera without any transform
    // changing, and the stored camera stamp would belong to the old one.
    const bool still = latest == latestSeen_ && camera == last_.camera;
    Inputs now{camera,
               still ? last_.cameraStamp : camera->transform().world_stamp(),
               still        ? last_.parentStamp
               : t.parent() ? t.parent()->world_stamp()
                            : 0,
               still ? last_.ownStamp : t.local_stamp(),
               worldUp,
               additionalRotation,
               _original,
               KeepOriginalRotation};
    // The first pass never matches, since last_ starts with a null camera.
    if (now == last_) {
        latestSeen_ = latest;
        return;
    }
    TurnToward(t, camera->transform().position(), worldUp);
    if (KeepOriginalRotation) t.set_rotation(t.rotation() * _original);
    t.set_rotation(t.rotation() * eng::euler_degrees(additionalRotation));
    // This and latestSeen_ are read after the writes above; with the earlier values, the
    // component's own turn would look like an outside change next frame.
    now.ownStamp = t.local_stamp();
    last_ = now;
    latestSeen_ = eng::Transform::latest_stamp();
}

void LookAtTargetObject::on_late_frame() {
    eng::GameObject* object = target.get().get();
    if (!object) return;
    eng::Transform& t = transform();
    TurnToward(t, object->transform().position(), worldUp);
    t.set_rotation(t.rotation() * eng::euler_degrees(postRotation));
}

void FollowLastFramePose::on_start() {
    if (!target) {
        // Disabling keeps the late hook, which destroys the object when there is no target, from
        // running for one that never had any.
        set_enabled(false);
        return;
    }
    // Read before the detach, while the local rotation is still relative to the parent. Dividing
    // it out of the world rotation leaves the parent's: a parent yawed 90 degrees and a local yaw
    // of 30 give 120, less 30 is 90, and on_frame multiplies the 30 back on.
    rotationOffset = transform().local_rotation();
    lastFramePos = transform().position();
    lastFrameRot = transform().rotation() * glm::inverse(rotationOffset);
    transform().set_parent(nullptr, true);
}

void FollowLastFramePose::on_frame() {
    if (!recorded_) return;
    transform().set_position(lastFramePos);
    transform().set_rotation(lastFrameRot * rotationOffset);
}

void FollowLastFramePose::on_late_frame() {
    if (!target) {
        scene().destroy(game_object());
        return;
    }
    lastFramePos = target->transform().position();
    lastFrameRot = target->transform().rotation();
    recorded_ = true;
}

void PingPongMover::on_create() {
    startPos = transform().position();
    lastPos = startPos;
    if (randomReverse) isReverse = eng::Random::cosmetic().value_closed() > 0.5f;
}

// The phase wraps every 2 units, so a full bob takes 2 / speed seconds. With speed 1, magnitude
// 0.5 and no curve, time 2.5 gives r = 0.5, p = 0.5 and an offset of 0.25; time 1 gives the peak,
// 0.5.
float PingPongMover::Offset(float time) const {
    float t = time * speed;
    float r = std::clamp(t - std::floor(t * 0.5f) * 2.0f, 0.0f, 2.0f);
    float p = 1.0f - std::fabs(r - 1.0f);
    float a = easeCurve ? easeCurve(p) : p;
    return isReverse ? -a * magnitude : a * magnitude;
}

void FrameMotion::set_only_when_drawn(bool on) {
    onlyWhenDrawn_ = on;
    Follow();
}

// Into the draw hooks while it runs only when drawn and is enabled, else into the frame hook.
void FrameMotion::Follow() {
    // drawn_ mirrors the registration, so repeated calls neither add the hook twice nor remove one
    // that was never added.
    const bool drawn = onlyWhenDrawn_ && live_;
    if (drawn != drawn_) {
        if (drawn)
            world().add_draw_hook(this);
        else
            world().remove_draw_hook(this);
        drawn_ = drawn;
    }
    set_frame_idle(onlyWhenDrawn_);
}

void FrameMotion::on_enable() {
    live_ = true;
    Follow();
}

void FrameMotion::on_disable() {
    live_ = false;
    Follow();
}

void FrameMotion::on_frame() {
    if (!onlyWhenDrawn_) Advance();
}

// In the frames the frame hook would have reached it.
void FrameMotion::before_draw() {
    if (started() && is_active_and_enabled()) Advance();
}

void PingPongMover::Advance() {
    // Computed from startPos and the clock, not from the last position, so skipped frames cause no
    // drift; x and z return to their start values too.
    lastPos = {startPos.x, startPos.y + Offset(world().time().time), startPos.z};
    transform().set_position(lastPos);
}

void AutoRotator::Advance() {
    eng::Transform& t = transform();
    t.set_rotation(t.rotation() * eng::euler_degrees(Speed * world().time().delta));
}

// Goes through the horizontal angle: 60 degrees at 0.5625 gives a half-angle tangent of 0.577 *
// 0.5625 = 0.325; divided by an aspect of 0.5 that is 0.65, about 66 degrees vertically. The
// aspect must not be zero.
float CameraAutoFOV::VerticalFovFor(float vRef, float aRef, float aspect) {
    float h = 2.0f * std::atan(std::tan(vRef * 0.5f * kDeg2Rad) * aRef);
    return 2.0f * std::atan(std::tan(h * 0.5f) / aspect) * kRad2Deg;
}

void CameraAutoFOV::Apply() {
    eng::Camera* camera = eng::Camera::find_main(scene());
    if (!camera) return;
    appliedAspect_ = camera->aspect();
    camera->field_of_view =
        VerticalFovFor(referenceVerticalFOV, referenceAspectRatio, appliedAspect_);
}

void CameraAutoFOV::on_late_frame() {
    const eng::Camera* camera = eng::Camera::find_main(scene());
    // Only the aspect is watched, so changed reference values need a call to Apply.
    if (camera && camera->aspect() != appliedAspect_) Apply();
}

void CheckForCameraBlending::on_create() {
    cameraBrain = game_object().get_component<eng::CameraBrain>();
}

void CheckForCameraBlending::on_start() {
    wasBlendingLastFrame = false;
    if (!cameraBrain)
        eng::log::error("CheckForCameraBlending on \"" + game_object().name() +
                        "\" has no camera rig brain on its object");
}

void CheckForCameraBlending::on_frame() {
    if (!cameraBrain) return;
    if (cameraBrain->is_blending()) {
        if (!wasBlendingLastFrame) OnCameraBlendStarted().raise();
        wasBlendingLastFrame = true;
    } else if (wasBlendingLastFrame) {
        OnCameraBlendFinished().raise();
        wasBlendingLastFrame = false;
    }
}

void CameraShake::Shake() {
    eng::TweenSystem* tweens = world().services().get<eng::TweenSystem>();
    if (!tweens) return;
    // Running tweens are finished before the reduced-motion check, so they settle even when no new
    // shake follows.
    tweens->complete_all(transform(), false);
    tweens->complete_all(game_object(), false);
    if (reducedMotion && reducedMotion()) return;
    eng::TweenSystem::Shake shake;
    shake.duration = shakeDuration;
    shake.strength = shakeStrenght;
    shake.vibrato = vibrato;
    shake.randomness = randomness;
    shake.fade_out = true;
    shake.ease = shakeEase;
    tweens->shake_position(transform(), shake);
}

void TransfomInspectorAdapter::on_start() {
    if (!target) target = &game_object();
    _startPosition = Target().position();
}

eng::Transform& TransfomInspectorAdapter::Target() {
    return target ? target->transform() : transform();
}

eng::GameObject& DestroyHelper::Target() {
    if (!target) target = &game_object();
    return *target;
}

void DestroyHelper::Destroy() {
    scene().destroy(Target());
}

void DestroyHelper::DestroyDelayed(float delay) {
    eng::Ref<eng::GameObject> victim = &Target();
    // The object is passed as a parameter because a coroutine keeps its parameters, while captures
    // would die with the temporary lambda. It is tested after the wait, as it may be gone by then.
    start_routine(
        [](eng::Scene& scene, eng::Ref<eng::GameObject> object, float seconds) -> eng::Routine {
            co_await eng::wait_seconds(seconds);
            if (object) scene.destroy(*object);
        }(scene(), victim, delay));
}

}  // namespace game
