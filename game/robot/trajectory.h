#pragma once
// The ballistic arc of a projectile launched with a speed and an elevation angle, drawn as a
// line and as a row of dots that fade towards a minimum opacity. Speed and angle are editor
// values; the public operations are there for editor bindings.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object_template.h"
#include "engine/shared/asset.h"

namespace eng {
class GameObject;
}

namespace game {

class Trajectory : public eng::Behaviour {
  public:
    int resolution = 10;                       // segments; the arc has resolution + 1 points
    float speed = 10.0f;                       // units per second
    float angle = 30.0f;                       // degrees above the horizontal
    eng::Ref<eng::LineRenderer> lineRenderer;  // taken from the own object at start
    bool isTrajectoryVisible = false;
    eng::Variable<float>* deltaTransparencyTrajectory = nullptr;
    eng::Variable<float>* maxTransparencyTrajectory = nullptr;
    eng::Variable<float>* dotRadiusTrajectory = nullptr;
    std::vector<eng::Ref<eng::GameObject>> dotsGO;     // pool: grows when needed, never shrinks
    const eng::ObjectTemplate* dotTemplate = nullptr;  // carries a mesh renderer with a colour

    // angle in degrees.
    void RenderArc(float speed, float angle, int numberOfLines);
    // Horizontal range; angle in radians, gravity the positive magnitude of the pull.
    static float TrajectoryDistance(float speed, float angle, float gravity, float initialHeight);
    eng::Vec3 GetLaunchVelocity() const;
    void ShowTrajectory();
    void HideTrajectory();

    void on_start() override;
    void on_frame() override;

    // The downward pull the arc falls under (the physics' gravity, 9.81 without physics).
    float gravity_magnitude() const;

  private:
    eng::GameObject& dot(std::size_t index);

    std::vector<eng::Vec3> points_;  // reused every frame
};

}  // namespace game
