#include "engine/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace eng {

namespace {
// The point at depth 1 in camera space that a screen point maps to.
Vec3 camera_space_at_unit_depth(const Camera& cam, Vec2 screen) {
    float w = cam.pixel_size.x > 0.0f ? cam.pixel_size.x : 1.0f;
    float h = cam.pixel_size.y > 0.0f ? cam.pixel_size.y : 1.0f;
    float ndc_x = 2.0f * screen.x / w - 1.0f - cam.lens_shift.x;
    float ndc_y = 2.0f * screen.y / h - 1.0f - cam.lens_shift.y;
    float t = std::tan(cam.field_of_view * 0.5f * kDeg2Rad);
    return {ndc_x * t * cam.aspect(), ndc_y * t, 1.0f};
}
}  // namespace

float Camera::horizontal_field_of_view() const {
    // The aspect scales the tangent of the half angle, not the angle: 60 degrees at 0.5625 gives
    // about 36, not 33.75.
    float t = std::tan(field_of_view * 0.5f * kDeg2Rad);
    return 2.0f * std::atan(t * aspect()) * kRad2Deg;
}

void Camera::set_horizontal_field_of_view(float degrees) {
    float t = std::tan(degrees * 0.5f * kDeg2Rad);
    field_of_view = 2.0f * std::atan(t / aspect()) * kRad2Deg;
}

Ray Camera::screen_point_to_ray(Vec3 screen) const {
    const Transform& tr = transform();
    Vec3 local = camera_space_at_unit_depth(*this, Vec2(screen.x, screen.y));
    Quat rot = tr.rotation();
    Ray ray;
    // The local point has depth 1, so multiplying it by near_clip puts the origin on the near
    // plane.
    ray.origin = tr.position() + rot * (local * near_clip);
    ray.direction = glm::normalize(rot * local);
    return ray;
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
    const Transform& tr = transform();
    Vec3 local = glm::inverse(tr.rotation()) * (world - tr.position());
    float t = std::tan(field_of_view * 0.5f * kDeg2Rad);
    float z = local.z;
    // A point in the camera's own plane has no screen position; keep the result finite.
    float depth = std::fabs(z) > 1e-6f ? z : 1e-6f;
    float ndc_x = local.x / (depth * t * aspect()) + lens_shift.x;
    float ndc_y = local.y / (depth * t) + lens_shift.y;
    return {(ndc_x + 1.0f) * 0.5f * pixel_size.x, (ndc_y + 1.0f) * 0.5f * pixel_size.y, z};
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
    const Transform& tr = transform();
    Vec3 local = camera_space_at_unit_depth(*this, Vec2(screen.x, screen.y)) * screen.z;
    return tr.position() + tr.rotation() * local;
}

Mat4 Camera::view_matrix() const {
    const Transform& tr = transform();
    Mat4 world = glm::translate(Mat4(1.0f), tr.position()) * glm::mat4_cast(tr.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projection_matrix() const {
    // The camera looks along +z while GL clip space looks along -z: mirror z after the view.
    Mat4 p = glm::perspective(field_of_view * kDeg2Rad, aspect(), near_clip, far_clip);
    if (lens_shift != Vec2(0.0f))
        p = glm::translate(Mat4(1.0f), Vec3(lens_shift, 0.0f)) * p;  // adds shift x w in clip space
    return p * glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
}

Camera* Camera::find_main(const Scene& scene) {
    // The answer holds until an object's components, parent, tag or activity or a component's
    // enabled flag changes; many components ask every frame.
    struct Memo {
        const Scene* scene = nullptr;
        std::uint64_t stamp = 0;
        Camera* camera = nullptr;
    };
    thread_local Memo memo;
    const std::uint64_t stamp = GameObject::lookup_stamp();
    if (memo.scene == &scene && memo.stamp == stamp) return memo.camera;
    Camera* found = nullptr;
    scene.find_with_tag_if(kMainCameraTag, [&found](const GameObject& o) {
        Camera* c = o.get_component<Camera>();
        if (c && c->enabled()) found = c;
        return found != nullptr;
    });
    memo = {&scene, stamp, found};
    return found;
}

}  // namespace eng
