#pragma once
// The battery-powered snow-plough robot the player throws. A touch arms the aim, the shared aim
// variable (written by the joystick reader) points the robot and sets the power, lifting the
// finger launches it by setting its body's velocity and spends a charge. Sliding, it publishes
// its cut position every physics step, wipes the masks of the slots it is over and reports
// once each time it comes to rest. Battery pick-ups give a spent charge back.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/render/texture.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/shared/delegate.h"
#include "engine/shared/registries.h"
#include "engine/time/routine.h"
#include "game/events/game_events.h"
#include "game/robot/selectable_base.h"

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace game {

class AimShotVisual;
class BotVisual;
class Dirt;

class ShovelBot : public SelectableBase {
  public:
    static constexpr float kClipPlaneOffset = 10.3f;  // clip-plane y = world z + this
    static constexpr float kAimReach = 3.0f;          // world units of aim point per unit of drag
    // The plough sprays while snow lies just beyond its cut's front: probes at this distance
    // from the robot (the cut's radius and a little), straight ahead and kPloughProbeSpread
    // degrees either side.
    static constexpr float kPloughProbe = 1.8f;
    static constexpr float kPloughProbeSpread = 40.0f;
    // Below this speed a slide has about a third of a unit left: the masks get one stamp where the
    // robot is, whatever their stamp spacing, so the bay under a robot coming to rest counts what
    // its cut cleared (early enough for the navigation mesh to follow before the stop).
    static constexpr float kSettleStampSpeed = 1.0f;
    static constexpr std::uint32_t kWalkableAreaMask = 1;
    static constexpr const char* kBatteryTag = "Battery";
    static constexpr const char* kSnowTag = "Snow";

    eng::Ref<AimShotVisual> aimShotVisual;
    eng::Ref<eng::Rigidbody> rb;
    eng::Variable<eng::Vec3>* cutPosition = nullptr;
    eng::Ref<BotVisual> snowplow;
    eng::Ref<BotVisual> shovelbot;
    eng::Ref<eng::ParticleSystem> snowPiecesFXLeft;
    eng::Ref<eng::ParticleSystem> snowPiecesFXRight;
    eng::Ref<eng::ParticleSystem> releaseFX;
    eng::Channel<>* OnBeginCut = nullptr;  // optional
    eng::Variable<bool>* AllowCut = nullptr;
    eng::Variable<eng::Vec2>* AimDirection = nullptr;
    bool useShovelbotVisual = true;
    eng::Variable<float>* maxAccumulatedForce = nullptr;
    eng::TexturePtr snowBrush;
    int maxThrowAttempts = 6;
    float currentAccumulatedForce = 0.0f;
    eng::Vec3 _direction{0.0f};
    int currentThrowAttempt = 0;
    bool requestedUpdate = true;
    bool canMove = true;
    eng::Ref<BotVisual> currentBotVisual;
    std::vector<eng::Ref<Dirt>> _dirts;
    // Shared by all robots of the current world.
    static eng::Notification<>& OnBeginAim() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<>>(&key);
    }
    bool beginAim = false;
    bool _pressedEarly = false;  // the touch held now went down before the robot could be aimed
    static eng::Notification<>& OnShovelBotStop() { return ShovelBotStopNotification(); }
    static eng::Notification<int>& OnInitMaxAttempts() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<int>>(&key);
    }
    static eng::Notification<>& OnResetCharges() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<>>(&key);
    }
    // Charges left, and whether the change is a recharge.
    static eng::Notification<int, bool>& OnChargeChanged() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<int, bool>>(&key);
    }
    bool beginPlay = false;
    eng::RoutineHandle navmeshTask;
    float minSpeed = 0.1f;

    eng::Variable<float>* MaxAccumulatedForce() const { return maxAccumulatedForce; }
    float CurrentAccumulatedForce() const { return currentAccumulatedForce; }
    eng::Vec3 Direction() const { return _direction; }
    // Snow lay ahead of the sliding robot at the last physics step: it is cutting.
    bool IsPloughing() const { return _ploughing; }

    void SetCanMove(bool enabled);
    void SetVisualEnabled(bool enabled);
    void ResetBot();
    void Recharge();
    bool CanSelect() override;
    void OnSelect() override;
    void UpdateNavmesh();
    // True when every reference the aim, launch and slide use is there; otherwise one error line
    // naming the missing ones. The robot runs it once as it is created (after the whole level
    // tree is built) and refuses itself when it fails: disabled, it never aims, launches or
    // slides. Nothing checks the references again after that.
    bool CheckWiring() const;

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;
    void on_trigger_enter(eng::Collider& other) override;
    void on_trigger_exit(eng::Collider& other) override;
    void on_disable() override;
    void on_destroy() override;

  private:
    void AimStep();
    void Launch();
    void StopDetection(float speed);
    void PloughEffects();
    eng::Routine StartUp();
    eng::Routine CoUpdateNavmesh();
    eng::Ref<eng::GameObject> _aimPivotObject;
    eng::Ref<eng::GameObject> _pickBatteryFXObject;  // detached at the first pick-up
    bool _settleStamped = true;                      // this slide's settling stamp is done
    bool _ploughing = false;
    void SetAllowCut(bool v) {
        if (AllowCut) AllowCut->set(v);
    }
};

}  // namespace game
