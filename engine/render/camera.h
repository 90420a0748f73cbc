#pragma once
// A perspective camera on a scene object. It looks along its object's +z with +y up, like every
// other "forward" in the engine. Screen points are pixels with the origin at the bottom-left
// corner and y growing upward; their z is a distance in world units in front of the camera.
#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/scene/component.h"

namespace eng {

class Scene;

class Camera : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float field_of_view = 60.0f;      // vertical, degrees, in (0, 180)
    float near_clip = 0.3f;           // world units, > 0
    float far_clip = 1000.0f;         // world units, > near_clip
    Vec2 pixel_size{540.0f, 960.0f};  // the screen (or target) the camera draws to, pixels
    // Where the view axis meets the screen, in half-screens from the centre (x right, y up): a
    // shifted lens moves the picture on the screen without turning the camera.
    Vec2 lens_shift{0.0f};

    float aspect() const { return pixel_size.y > 0.0f ? pixel_size.x / pixel_size.y : 1.0f; }
    // The horizontal angle that follows from the vertical one and the aspect, and its inverse
    // (a camera that keeps its width of view on every screen shape sets this each frame).
    float horizontal_field_of_view() const;
    void set_horizontal_field_of_view(float degrees);

    // A ray from the near plane through the screen point (its z is ignored).
    Ray screen_point_to_ray(Vec3 screen) const;
    // The screen point of a world point; z is its depth along the camera's forward axis
    // (negative behind the camera).
    Vec3 world_to_screen_point(Vec3 world) const;
    // The inverse: the world point at the screen point's (x, y) and depth z.
    Vec3 screen_to_world_point(Vec3 screen) const;

    Mat4 view_matrix() const;
    Mat4 projection_matrix() const;

    // The first active camera on an active object tagged "MainCamera", or null.
    static Camera* find_main(const Scene& scene);
};

}  // namespace eng
