#pragma once
// Where the view looks from. Levels are framed by the overview camera: above and behind the car
// park's centre, looking at it, with the horizontal field of view held fixed so that the same
// width of the park shows on every screen shape. A scene camera tagged "MainCamera", when there
// is one, takes over (the opening sequence moves it).
#include "engine/core/math.h"

namespace eng {
class Camera;
}

namespace plow {

inline constexpr eng::Vec3 kOverviewOffset{0.0f, 54.1f, -36.5f};  // from the park's centre
inline constexpr float kOverviewHorizontalFov = 36.0f;            // degrees

struct ViewCamera {
    eng::Vec3 position{0.0f};
    eng::Mat4 view{1.0f};
    eng::Mat4 projection{1.0f};
    eng::Mat4 view_projection() const { return projection * view; }
};

// aspect: width / height of the screen.
ViewCamera OverviewCamera(eng::Vec3 centre, float aspect);
ViewCamera FromSceneCamera(const eng::Camera& camera);

// A world point's position on a screen of `screen` pixels (origin bottom-left, y upward).
eng::Vec2 ToScreen(const ViewCamera& camera, eng::Vec3 world, eng::Vec2 screen);

}  // namespace plow
