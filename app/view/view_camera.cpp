#include "app/view/view_camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace plow {

namespace {
constexpr float kNear = 1.0f;
constexpr float kFar = 400.0f;
}  // namespace

ViewCamera OverviewCamera(eng::Vec3 centre, float aspect) {
    ViewCamera c;
    c.position = centre + kOverviewOffset;
    // The engine looks along +z with +y up (x to the right); GL clip space looks along -z, so the
    // projection mirrors z after the view, as eng::Camera does.
    const eng::Quat rotation = eng::look_rotation(centre - c.position);
    const eng::Mat4 world = glm::translate(eng::Mat4(1.0f), c.position) * glm::mat4_cast(rotation);
    c.view = glm::inverse(world);
    if (!(aspect > 0.0f)) aspect = 1.0f;
    const float t = std::tan(kOverviewHorizontalFov * 0.5f * eng::kDeg2Rad);
    const float vertical = 2.0f * std::atan(t / aspect);
    c.projection = glm::perspective(vertical, aspect, kNear, kFar) *
                   glm::scale(eng::Mat4(1.0f), {1.0f, 1.0f, -1.0f});
    return c;
}

ViewCamera FromSceneCamera(const eng::Camera& camera) {
    ViewCamera c;
    c.position = camera.transform().position();
    c.view = camera.view_matrix();
    c.projection = camera.projection_matrix();
    return c;
}

eng::Vec2 ToScreen(const ViewCamera& camera, eng::Vec3 world, eng::Vec2 screen) {
    const eng::Vec4 clip = camera.view_projection() * eng::Vec4(world, 1.0f);
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {(clip.x / w + 1.0f) * 0.5f * screen.x, (clip.y / w + 1.0f) * 0.5f * screen.y};
}

}  // namespace plow
