#pragma once
// The level's main camera, the one the player's presses are cast from: above and behind the car
// park's centre, looking at it, about 65 units away at a 56 degree pitch. The horizontal field of
// view is held, so the same width of the park shows on every screen shape; a window that changes
// the camera's pixel size is followed at the next late frame.
#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace plow {

inline constexpr eng::Vec3 kLevelCameraOffset{0.0f, 54.1f, -36.5f};  // from the park's centre
inline constexpr float kLevelCameraHorizontalFov = 36.0f;            // degrees
inline constexpr float kLevelCameraNear = 1.0f, kLevelCameraFar = 400.0f;

class HoldHorizontalFov : public eng::Behaviour {
  public:
    eng::Ref<eng::Camera> camera;
    float degrees = kLevelCameraHorizontalFov;

    void on_start() override { Apply(); }
    void on_late_frame() override { Apply(); }

  private:
    void Apply() {
        if (camera) camera->set_horizontal_field_of_view(degrees);
    }
};

}  // namespace plow
