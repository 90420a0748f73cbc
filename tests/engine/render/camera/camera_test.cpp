/*
 * Checks the camera's conversions between screen pixels and world space against each other and
 * against its matrices, then how the main camera is looked up. Each test starts from a portrait
 * 540 x 960 camera with a 60 degree vertical field of view, at the origin and facing +z until the
 * test moves it. Pixel (0, 0) is the bottom left of the screen, and the z of a screen point is its
 * depth in front of the camera.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

void expect_near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// GoogleTest builds a new fixture for each test, so tags, transforms and enabled flags do not
// carry over. cam only borrows a component that lives in world's scene.
struct CameraFixture : ::testing::Test {
    World world;
    Camera* cam = nullptr;
    void SetUp() override {
        auto& o = world.scene().create("cam");
        cam = &o.add_component<Camera>();
        cam->pixel_size = {540, 960};
        cam->field_of_view = 60.0f;
    }
};

TEST_F(CameraFixture, ScreenCentreLooksStraightAheadAndEdgesSpanTheFieldOfView) {
    Ray centre = cam->screen_point_to_ray({270, 480, 0});
    expect_near(centre.direction, {0, 0, 1});
    // Rays start on the near plane, not at the camera's own position.
    expect_near(centre.origin, {0, 0, cam->near_clip});
    Ray top = cam->screen_point_to_ray({270, 960, 0});
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * kRad2Deg, 30.0f, 1e-3f);
    Ray left = cam->screen_point_to_ray({0, 480, 0});
    EXPECT_LT(left.direction.x, 0.0f);  // screen left is world left for an unrotated camera
    // The aspect ratio narrows the horizontal angle: 2 * atan(tan 30° * 540 / 960) is about 36
    // degrees.
    EXPECT_NEAR(2 * std::atan2(-left.direction.x, left.direction.z) * kRad2Deg,
                cam->horizontal_field_of_view(), 1e-3f);
}

TEST_F(CameraFixture, WorldToScreenInvertsTheRayForAPlacedAndTurnedCamera) {
    // The overview camera of a car park: above and behind the centre, pitched down at it.
    cam->transform().set_position({0, 54.1f, -36.5f});
    cam->transform().look_at({0, 0, 0});
    cam->set_horizontal_field_of_view(36.0f);
    EXPECT_NEAR(cam->horizontal_field_of_view(), 36.0f, 1e-3f);
    // The target lies on the view axis, so it lands on the middle pixel with a depth equal to its
    // full distance, about 65.3.
    expect_near(cam->world_to_screen_point({0, 0, 0}),
                {270, 480, glm::length(Vec3(0, 54.1f, -36.5f))}, 1e-2f);
    for (Vec3 p : {Vec3(5, 0, 3), Vec3(-12, 0, -8), Vec3(14, 1, 19)}) {
        Vec3 s = cam->world_to_screen_point(p);
        Ray r = cam->screen_point_to_ray(s);
        // The ray through the point's screen position passes through the point.
        Vec3 to_p = p - r.origin;
        expect_near(glm::normalize(to_p), r.direction, 1e-4f);
        expect_near(cam->screen_to_world_point(s), p, 1e-3f);
    }
    // World +x stays screen right when looking down from behind.
    EXPECT_GT(cam->world_to_screen_point({5, 0, 0}).x, 270.0f);
    EXPECT_GT(cam->world_to_screen_point({0, 0, 5}).y, 480.0f);
}

TEST_F(CameraFixture, ProjectionMatrixAgreesWithWorldToScreen) {
    cam->transform().set_position({2, 10, -6});
    cam->transform().look_at({1, 0, 3});
    Vec3 p(4, 0, 7);
    Vec4 clip = cam->projection_matrix() * cam->view_matrix() * Vec4(p, 1.0f);
    Vec3 ndc = Vec3(clip) / clip.w;
    Vec3 s = cam->world_to_screen_point(p);
    // Dividing by w gives -1..1 across the screen; shifting and halving turns that into pixels, so
    // 0 becomes 270.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 540.0f, s.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 960.0f, s.y, 1e-2f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

TEST_F(CameraFixture, MainCameraIsFoundByTag) {
    EXPECT_EQ(Camera::find_main(world.scene()), nullptr);
    auto& other = world.scene().create("other").add_component<Camera>();
    cam->game_object().set_tag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::find_main(world.scene()), cam);
    cam->game_object().set_active(false);
    EXPECT_EQ(Camera::find_main(world.scene()), nullptr);
    // Asked again after each change, as the per-frame callers do.
    cam->game_object().set_active(true);
    EXPECT_EQ(Camera::find_main(world.scene()), cam);
    cam->set_enabled(false);
    EXPECT_EQ(Camera::find_main(world.scene()), nullptr);
    other.game_object().set_tag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::find_main(world.scene()), &other);
    cam->set_enabled(true);
    EXPECT_EQ(Camera::find_main(world.scene()), cam);  // the first in creation order
    GameObject& rig = world.scene().create("rig");
    cam->transform().set_parent(&rig.transform(), true);
    rig.set_active(false);
    // cam itself is still active and enabled here; its inactive parent alone rules it out.
    EXPECT_EQ(Camera::find_main(world.scene()), &other);
    world.scene().destroy(other.game_object());
    EXPECT_EQ(Camera::find_main(world.scene()), nullptr);
    rig.set_active(true);
    EXPECT_EQ(Camera::find_main(world.scene()), cam);
}

}  // namespace
}  // namespace eng
