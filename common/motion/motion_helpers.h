#pragma once
// Small independent components designers attach to scene objects: turning toward the camera or
// a target, following a pose one frame late, bobbing, spinning, holding a rotation, keeping the
// camera's horizontal field of view, editor-bound moves, destruction on request, registering an
// object in shared assets and forwarding lifecycle moments.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/shared/registries.h"
#include "engine/time/services.h"
#include "engine/tween/ease.h"

namespace eng {
class Camera;
class CameraBrain;
}  // namespace eng

namespace game {

// Late in every frame: forward axis toward the main camera, optionally keeping the starting
// rotation, then an extra rotation (degrees). A zero up vector becomes (0, 1, 0) and is stored.
class LookAtCamera : public eng::Component {
  public:
    eng::Vec3 worldUp{0, 1, 0};
    bool KeepOriginalRotation = false;
    eng::Vec3 additionalRotation{0.0f};
    eng::Quat _original = eng::identity_rotation();

    void on_start() override { _original = transform().rotation(); }
    void on_late_frame() override;

  private:
    // What the last turn was made from; while all of it holds, the turn would come out the same.
    struct Inputs {
        const eng::Camera* camera = nullptr;
        std::uint64_t cameraStamp = 0, parentStamp = 0, ownStamp = 0;
        eng::Vec3 worldUp{0.0f}, additionalRotation{0.0f};
        eng::Quat original{0.0f, 0.0f, 0.0f, 0.0f};
        bool keepOriginal = false;
        bool operator==(const Inputs&) const = default;
    };
    Inputs last_;
    std::uint64_t latestSeen_ = 0;  // eng::Transform::latest_stamp() when last_ was checked
};

// Late in every frame: forward axis toward the target object, then postRotation (degrees).
class LookAtTargetObject : public eng::Component {
  public:
    eng::ValueRef<eng::Ref<eng::GameObject>> target;
    eng::Vec3 worldUp{0, 1, 0};
    eng::Vec3 postRotation{0.0f};

    void on_late_frame() override;
};

// Shows the target's pose one frame late; destroys its own object once the target is gone.
class FollowLastFramePose : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target;
    eng::Quat rotationOffset = eng::identity_rotation();
    eng::Vec3 lastFramePos{0.0f};
    // Until a pose is recorded the object holds its own pose (a zero rotation would be invalid).
    eng::Quat lastFrameRot = eng::identity_rotation();

    void on_start() override;
    void on_frame() override;
    void on_late_frame() override;

  private:
    bool recorded_ = false;
};

// A motion that a component runs once a frame, in its frame hook; or, while only_when_drawn,
// purely for the eye: just before each frame is drawn, so a world that never draws (headless)
// leaves it be. Either way it runs in the same frames and with the same time.
class FrameMotion : public eng::Component, private eng::DrawHook {
  public:
    bool only_when_drawn() const { return onlyWhenDrawn_; }
    void set_only_when_drawn(bool on);

    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

  protected:
    virtual void Advance() = 0;

  private:
    void before_draw() override;
    void Follow();
    bool onlyWhenDrawn_ = false;
    bool live_ = false;   // between on_enable and on_disable
    bool drawn_ = false;  // in the world's draw hooks
};

// Bobs up and down on a triangle wave from the global game time, eased by a curve on 0..1
// (linear when unset). All movers of one speed move in step, reversed ones in opposition.
class PingPongMover : public FrameMotion {
  public:
    float speed = 1.0f;
    float magnitude = 0.5f;
    bool isReverse = false;
    bool randomReverse = false;
    std::function<float(float)> easeCurve;
    eng::Vec3 startPos{0.0f};
    eng::Vec3 lastPos{0.0f};

    void on_create() override;
    // The height offset at game time t.
    float Offset(float t) const;

  protected:
    void Advance() override;
};

// Spins in its own frame at Speed degrees per second of game time.
class AutoRotator : public FrameMotion {
  public:
    eng::Vec3 Speed{0.0f};

  protected:
    void Advance() override;
};

// Holds the world rotation it had at creation.
class LockRotation : public eng::Component {
  public:
    eng::Quat initialRotation = eng::identity_rotation();
    void on_create() override { initialRotation = transform().rotation(); }
    void on_frame() override { transform().set_rotation(initialRotation); }
};

// Keeps the main camera's horizontal field of view that of a camera with referenceVerticalFOV at
// referenceAspectRatio: set at creation and again whenever the screen's shape changes.
class CameraAutoFOV : public eng::Component {
  public:
    float referenceVerticalFOV = 60.0f;    // degrees
    float referenceAspectRatio = 0.5625f;  // width / height

    void on_create() override { Apply(); }
    void on_late_frame() override;
    // The vertical field of view that holds the reference's horizontal one at this aspect.
    static float VerticalFovFor(float referenceVerticalFOV, float referenceAspectRatio,
                                float aspect);
    void Apply();

  private:
    float appliedAspect_ = 0.0f;
};

// Editor-bindable moves of one object (its own when target is unset).
// Tells when the camera rig on its object starts and stops blending between virtual cameras: one
// start and one finish notification per blending spell. The first frame counts as not blending.
class CheckForCameraBlending : public eng::Component {
  public:
    static eng::Notification<>& OnCameraBlendStarted() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<>>(&key);
    }
    static eng::Notification<>& OnCameraBlendFinished() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<>>(&key);
    }
    eng::Ref<eng::CameraBrain> cameraBrain;  // required, on the same object
    bool wasBlendingLastFrame = false;

    void on_create() override;
    void on_start() override;
    void on_frame() override;
};

// Shakes its object's position on request: every tween running on the object is completed first,
// without its completion callback, so shakes never stack or drift.
class CameraShake : public eng::Component {
  public:
    float shakeDuration = 0.3f;
    eng::Ease shakeEase = eng::Ease::OutQuad;
    eng::Vec3 shakeStrenght{0.3f, 0.3f, 0.3f};
    int vibrato = 10;
    float randomness = 90.0f;  // degrees
    // Reduced motion: shakes do nothing while this returns true (unset: never reduced).
    std::function<bool()> reducedMotion;

    void Shake();
};

class TransfomInspectorAdapter : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target;
    eng::Vec3 _startPosition{0.0f};

    void on_start() override;
    void SetStartPosition(eng::Vec3 p) { _startPosition = p; }
    void ResetStartPosition() { Target().set_position(_startPosition); }
    void ResetStartLocalPosition() { Target().set_local_position(_startPosition); }
    void ResetPosition() { Target().set_position(eng::Vec3(0.0f)); }
    void ResetLocalPosition() { Target().set_local_position(eng::Vec3(0.0f)); }
    void MoveTo(eng::Vec3 p) { Target().set_position(p); }
    void MoveToLocal(eng::Vec3 p) { Target().set_local_position(p); }
    void ResetRotation() { Target().set_rotation(eng::identity_rotation()); }
    void ResetLocalRotation() { Target().set_local_rotation(eng::identity_rotation()); }
    void RotateTo(eng::Vec3 angles) { Target().set_rotation(eng::euler_degrees(angles)); }
    void RotateToLocal(eng::Vec3 angles) {
        Target().set_local_rotation(eng::euler_degrees(angles));
    }

  private:
    eng::Transform& Target();
};

class DestroyHelper : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target;
    eng::GameObject& Target();
    void Destroy();
    void DestroyDelayed(float delay);
};

class ObjectListAdapter : public eng::Component {
  public:
    eng::ValueList<eng::Ref<eng::GameObject>>* objectList = nullptr;
    void Add(eng::GameObject& object) {
        if (objectList) objectList->Add(eng::Ref<eng::GameObject>(object));
    }
    void Remove(eng::GameObject& object) {
        if (objectList) objectList->Remove(eng::Ref<eng::GameObject>(object));
    }
};

class ObjectVariableSetter : public eng::Component {
  public:
    eng::Variable<eng::Ref<eng::GameObject>>* objectVariable = nullptr;  // required
    void on_enable() override {
        if (objectVariable) objectVariable->set(eng::Ref<eng::GameObject>(game_object()));
    }
};

class LifecycleCallbacks : public eng::Component {
  public:
    eng::Delegate<> createdCallback, enabledCallback, firstFrameCallback, disabledCallback,
        destroyedCallback;
    void on_create() override { createdCallback.raise(); }
    void on_enable() override { enabledCallback.raise(); }
    void on_start() override { firstFrameCallback.raise(); }
    void on_disable() override { disabledCallback.raise(); }
    void on_destroy() override { destroyedCallback.raise(); }
};

// Forwards its object's collisions: when one begins, every physics step while it lasts, and
// when it ends.
class CollisionCallbacks : public eng::Component {
  public:
    std::function<void(const eng::Collision&)> collisionBeganCallback, collisionContinuesCallback,
        collisionEndedCallback;
    void on_collision_enter(const eng::Collision& c) override {
        if (collisionBeganCallback) collisionBeganCallback(c);
    }
    void on_collision_stay(const eng::Collision& c) override {
        if (collisionContinuesCallback) collisionContinuesCallback(c);
    }
    void on_collision_exit(const eng::Collision& c) override {
        if (collisionEndedCallback) collisionEndedCallback(c);
    }
};

}  // namespace game
