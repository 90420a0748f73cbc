#pragma once
// The aim indicator: an arrow head, a circle and a stretchable arrow body. While the player aims
// it sits at the robot, turns towards the aim point, stretches with the chosen power and takes
// its colour from a gradient by power.
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/shared/asset.h"
#include "game/robot/color_gradient.h"

namespace eng {
class GameObject;
}

namespace game {

class ShovelBot;

class AimShotVisual : public eng::Behaviour {
  public:
    static constexpr const char* kTintProperty = "_Tint";

    eng::Ref<ShovelBot> shovelBot;
    eng::Ref<eng::GameObject> aimShot;  // the whole indicator; active only while aiming
    eng::Ref<eng::MeshRenderer> Arrow;
    eng::Ref<eng::MeshRenderer> Circle;
    eng::Ref<eng::MeshRenderer> StretchedArrow;  // its body follows stretchedJoint
    eng::Ref<eng::Transform> aimPivot;        // detached from the robot when the indicator starts
    eng::Ref<eng::Transform> stretchedJoint;  // local z sets the stretch
    eng::Channel<>* OnStartGameplay = nullptr;
    ColorGradient forceGradient;
    eng::MaterialPtr arrowMaterial, circleMaterial, stretchedArrowMaterial;
    eng::Vec3 aimOffset{0.0f};

    eng::Transform* AimPivot() const { return aimPivot.get(); }

    void InitialSetup();
    void SetAimShotEnabled(bool enabled);
    void UpdateVisual(eng::Vec3 aimPoint);
    void SetAimColor();

    void on_start() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    // The robot's power as a fraction of full power, 0..1 (0 when no maximum is set).
    float power_fraction() const;
    void place_pivot();
    bool registered_ = false;
};

}  // namespace game
