// The camera brain choosing and blending virtual cameras, and the framing of a box.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/framing.h"
#include "engine/camera_rig/virtual_camera_registry.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

using namespace eng;

namespace {

// Three cameras following three targets on the x axis (A at 0, B at 100, C at -100), a brain on a
// rig whose child holds the rendering camera. A starts live (priority 10 over 5 and 0).
struct Rig {
    // Members are destroyed in reverse order of declaration, so this must stay above world: the
    // cameras go while the registry they were given is still there.
    VirtualCameraRegistry registry;  // outlives the world's cameras
    World world;
    CameraBrain* brain = nullptr;
    Camera* camera = nullptr;
    VirtualCamera *a = nullptr, *b = nullptr, *c = nullptr;
    GameObject *ta = nullptr, *tb = nullptr, *tc = nullptr;
    // Counted by the two handlers set in the constructor and compared with the Case's totals after
    // its last step.
    int started = 0, finished = 0;

    // Builds the whole set-up without running a frame, so nothing is live yet. The registry
    // becomes a service before any camera is created, and A, B and C are made in that order with
    // priorities 10, 5 and 0.
    explicit Rig(float blend) {
        world.services().set(&registry);
        Scene& s = world.scene();
        GameObject& rig = s.create("CameraRig");
        brain = &rig.add_component<CameraBrain>();
        brain->blend_seconds = blend;
        // Both handlers write through the captured this, so a Rig has to stay where it was
        // constructed and cannot be copied or moved while the brain lives.
        brain->on_blend_started.add(this, &started, [this] { ++started; });
        brain->on_blend_finished.add(this, &finished, [this] { ++finished; });
        GameObject& main = s.create("MainCamera", &rig.transform());
        main.set_tag(Camera::kMainCameraTag);
        camera = &main.add_component<Camera>();
        a = &Make("A", 0.0f, 10, ta);
        b = &Make("B", 100.0f, 5, tb);
        c = &Make("C", -100.0f, 0, tc);
    }
    // Puts a target on the ground at x and a camera that follows it from 10 above, which is why
    // the steps below expect y = 10 throughout. The target comes back through the reference
    // parameter so that a step can move or destroy it later.
    VirtualCamera& Make(const char* name, float x, int priority, GameObject*& target) {
        target = &world.scene().create(std::string("target") + name);
        target->transform().set_position({x, 0.0f, 0.0f});
        auto& v = world.scene().create(name).add_component<VirtualCamera>();
        v.follow = &target->transform();
        v.follow_offset = {0.0f, 10.0f, 0.0f};
        v.set_priority(priority);
        return v;
    }
    // Gives a name even when no camera is live, so the table can compare plain strings.
    std::string live() const {
        VirtualCamera* v = brain->live_camera();
        return v ? v->game_object().name() : "none";
    }
};

// One row of a case: act runs, one frame of dt follows, and the other fields are what must hold
// after that frame.
struct Step {
    std::function<void(Rig&)> act;  // before the frame
    float dt;                       // below the engine's 1/3 s cap on a frame's time
    // Worked out from 3t² - 2t³. With A at 0, B at 100 and a 1 s blend, the first 0.25 s frame
    // gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, so x = 15.625. The frame in which the priority
    // changes already moves the blend on.
    float x;                        // the rig's x after the frame
    bool blending;
    const char* live;
};
struct Case {
    const char* name;
    float blend;
    std::vector<Step> steps;
    // A blend turned to another camera half-way is still one blend: the case going from A to B to
    // C expects one start and one finish. A case that stops while blending has a start without a
    // finish, and a cut has neither.
    int started, finished;  // notifications over the whole case
};

// For steps that only let time pass.
const auto none = [](Rig&) {};

// Ease in-out at a quarter, half and three quarters of a blend: 0.15625, 0.5, 0.84375.
const std::vector<Case> kCases = {
    {"the first live camera is cut to", 1.0f, {{none, 0.25f, 0.0f, false, "A"}}, 0, 0},
    {"a higher priority blends over eased, ending exactly on the camera",
     1.0f,
     {{none, 0.25f, 0.0f, false, "A"},
      {[](Rig& r) { r.b->set_priority(20); }, 0.25f, 15.625f, true, "B"},
      {none, 0.25f, 50.0f, true, "B"},
      {none, 0.25f, 84.375f, true, "B"},
      {none, 0.25f, 100.0f, false, "B"},
      {none, 0.25f, 100.0f, false, "B"}},
     1,
     1},
    {"a blend time of 0 cuts",
     0.0f,
     {{none, 0.25f, 0.0f, false, "A"},
      {[](Rig& r) { r.b->set_priority(20); }, 0.25f, 100.0f, false, "B"}},
     0,
     0},
    {"equal priorities go to the one given last",
     0.0f,
     {{[](Rig& r) { r.b->set_priority(10); }, 0.25f, 100.0f, false, "B"},
      {[](Rig& r) { r.a->set_priority(10); }, 0.25f, 0.0f, false, "A"},
      {[](Rig& r) { r.a->set_priority(9); }, 0.25f, 100.0f, false, "B"}},
     0,
     0},
    {"a change in mid-blend starts from the pose shown",
     1.0f,
     {{none, 0.25f, 0.0f, false, "A"},
      {[](Rig& r) { r.b->set_priority(20); }, 0.25f, 15.625f, true, "B"},
      {none, 0.25f, 50.0f, true, "B"},
      {[](Rig& r) { r.c->set_priority(30); }, 0.25f, 50.0f - 150.0f * 0.15625f, true, "C"},
      {none, 0.25f, 50.0f - 150.0f * 0.5f, true, "C"},
      {none, 0.25f, 50.0f - 150.0f * 0.84375f, true, "C"},
      {none, 0.25f, -100.0f, false, "C"}},
     1,
     1},
    {"a blend holds at time scale 0 and goes on after",
     1.0f,
     {{none, 0.25f, 0.0f, false, "A"},
      {[](Rig& r) {
           // Both changes land before the same frame, so B is live and the blend has begun, yet x
           // stays 0 for two frames. The 15.625 after the scale returns shows that the halted
           // frames added nothing to the blend's time.
           r.world.time().time_scale = 0.0f;
           r.b->set_priority(20);
       },
       0.25f, 0.0f, true, "B"},
      {none, 0.25f, 0.0f, true, "B"},
      {[](Rig& r) { r.world.time().time_scale = 1.0f; }, 0.25f, 15.625f, true, "B"}},
     1,
     0},
    {"a lost follow target holds the last pose",
     1.0f,
     {{[](Rig& r) {
           // Moved off the origin first, so that a held pose (20) can be told from one that fell
           // back to 0.
           r.ta->transform().set_position({20.0f, 0.0f, 0.0f});
       },
       0.25f, 20.0f, false, "A"},
      {[](Rig& r) { r.world.scene().destroy(*r.ta); }, 0.25f, 20.0f, false, "A"},
      {none, 0.25f, 20.0f, false, "A"}},
     0,
     0},
    {"a destroyed live camera hands over to the next best",
     1.0f,
     {{none, 0.25f, 0.0f, false, "A"},
      {[](Rig& r) { r.world.scene().destroy(r.a->game_object()); }, 0.25f, 15.625f, true, "B"},
      {none, 0.25f, 50.0f, true, "B"},
      {none, 0.25f, 84.375f, true, "B"},
      {none, 0.25f, 100.0f, false, "B"}},
     1,
     1},
    {"with no camera left the pose holds",
     1.0f,
     {{none, 0.25f, 0.0f, false, "A"},
      {[](Rig& r) {
           // All three go before the frame runs. Disabling only A would leave B as the next best
           // and start a blend.
           for (VirtualCamera* v : {r.a, r.b, r.c}) v->set_enabled(false);
       },
       0.25f, 0.0f, false, "none"}},
     0,
     0},
};

// Each case gets a new Rig, so poses, priorities and counts never carry over from one to the next.
TEST(CameraBrain, ChoosesAndBlendsCameras) {
    for (const Case& k : kCases) {
        Rig rig(k.blend);
        for (std::size_t i = 0; i < k.steps.size(); ++i) {
            const Step& s = k.steps[i];
            s.act(rig);
            rig.world.frame(s.dt);
            const Vec3 p = rig.brain->transform().position();
            EXPECT_NEAR(p.x, s.x, 1e-3f) << k.name << ", step " << i;
            EXPECT_NEAR(p.y, 10.0f, 1e-4f) << k.name << ", step " << i;
            EXPECT_EQ(rig.brain->is_blending(), s.blending) << k.name << ", step " << i;
            // The incoming camera counts as live from the first frame of its blend, not from the
            // end.
            EXPECT_EQ(rig.live(), s.live) << k.name << ", step " << i;
        }
        EXPECT_EQ(rig.started, k.started) << k.name;
        EXPECT_EQ(rig.finished, k.finished) << k.name;
    }
}

// The first frame makes A live by a cut, since a blend needs a camera to come from. After that,
// two frames of 0.25 s reach t = 0.5, where the easing is also 0.5, and two more reach the end.
TEST(CameraBrain, BlendsRotationAndFieldOfViewAndDrivesTheCamera) {
    Rig rig(1.0f);
    // A looks along +z, B along +x; both stand at the same place.
    for (VirtualCamera* v : {rig.a, rig.b}) v->follow.reset();
    // With follow cleared the cameras keep the positions set here. Sharing one point leaves only
    // rotation and field of view to differ.
    rig.a->transform().set_position({0, 10, 0});
    rig.b->transform().set_position({0, 10, 0});
    GameObject& ahead = rig.world.scene().create("ahead");
    ahead.transform().set_position({0, 10, 50});
    GameObject& right = rig.world.scene().create("right");
    right.transform().set_position({50, 10, 0});
    rig.a->look_at = &ahead.transform();
    rig.b->look_at = &right.transform();
    rig.a->field_of_view = 40.0f;
    rig.b->field_of_view = 60.0f;
    rig.world.frame(0.25f);
    EXPECT_NEAR(rig.camera->field_of_view, 40.0f, 1e-4f);
    rig.b->set_priority(20);
    rig.world.run_frames(2, 0.25f);  // half-way
    // Read from the child camera, not from the rig, so this also covers the way from the brain to
    // the rendering camera. Half-way between +z and +x is 45 degrees, hence √0.5 on both axes; the
    // field of view is midway between 40 and 60.
    const Vec3 forward = rig.camera->transform().forward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(rig.camera->field_of_view, 50.0f, 1e-4f);
    rig.world.run_frames(2, 0.25f);
    EXPECT_NEAR(rig.camera->transform().forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rig.camera->field_of_view, 60.0f, 1e-4f);
}

TEST(Framing, FitsTheBoxTightlyOnAnyScreenShape) {
    // The overview: above and behind the centre of a 20 x 38 park, looking at it.
    const Vec3 position{0.0f, 54.1f, -36.5f};
    // The direction from the camera to the origin is the negated position.
    const Quat rotation = look_rotation(-position);
    const Bounds park{{0.0f, 1.0f, 0.0f}, {22.0f, 2.0f, 40.0f}};
    for (float aspect : {540.0f / 960.0f, 960.0f / 540.0f, 1.0f, 0.3f}) {
        const float fov = fit_vertical_fov(position, rotation, park, aspect, 0.05f, 60.0f);
        // Half the view's height at depth 1; multiplied by aspect it is half the width.
        const float t = std::tan(fov * 0.5f * kDeg2Rad);
        const Quat inv = glm::inverse(rotation);
        float widest = 0.0f;  // of the corners, the largest fraction of the half-screen
        // The three bits of i pick the low or high side on x, y and z, which gives the eight
        // corners.
        for (int i = 0; i < 8; ++i) {
            const Vec3 lo = park.min(), hi = park.max();
            const Vec3 c =
                inv * (Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z} -
                       position);
            widest =
                std::max({widest, std::fabs(c.y) / (c.z * t), std::fabs(c.x) / (c.z * t * aspect)});
        }
        // Checked from both sides: a smaller value means the view is wider than needed, a larger
        // one that the 5% margin is cut into. 1 / 1.05 is about 0.952.
        EXPECT_NEAR(widest, 1.0f / 1.05f, 1e-4f) << aspect;
    }
    // Nothing in front of the camera: the fallback.
    EXPECT_EQ(fit_vertical_fov({0, 0, 100}, identity_rotation(), park, 1.0f, 0.0f, 33.0f), 33.0f);
    // An aspect of 0 has no usable width, so it takes the fallback too.
    EXPECT_EQ(fit_vertical_fov(position, rotation, park, 0.0f, 0.0f, 33.0f), 33.0f);
}

TEST(VirtualCamera, FramingSetsTheFieldOfViewFromTheScreenShape) {
    Rig rig(0.0f);
    // Without a follow target the pose set below stays; it is the one used in the framing test
    // above.
    rig.a->follow.reset();
    rig.a->transform().set_position({0.0f, 54.1f, -36.5f});
    rig.a->transform().set_rotation(look_rotation({0.0f, -54.1f, 36.5f}));
    rig.a->framing = Bounds{{0.0f, 1.0f, 0.0f}, {22.0f, 2.0f, 40.0f}};
    rig.camera->pixel_size = {540.0f, 960.0f};
    rig.world.frame(0.1f);
    const float portrait = rig.camera->field_of_view;
    // Only the screen shape changes between the two frames, so a different field of view shows
    // that framing is worked out again as frames run.
    rig.camera->pixel_size = {960.0f, 540.0f};
    rig.world.frame(0.1f);
    const float landscape = rig.camera->field_of_view;
    EXPECT_GT(portrait, landscape);  // a narrow screen needs a taller view for the park's width
    // The park's near corners are on the landscape screen.
    for (float x : {-11.0f, 11.0f}) {
        // The box is 22 wide and 40 deep around x = 0, z = 0, so its near corners lie at x = ±11,
        // z = -20.
        const Vec3 s = rig.camera->world_to_screen_point({x, 0.0f, -20.0f});
        EXPECT_GE(s.x, 0.0f);
        EXPECT_LE(s.x, 960.0f);
        EXPECT_GE(s.y, 0.0f);
    }
}

// With bars across the top of the screen (and a panel at the foot or down the right side), the
// park fits the band they leave on every screen shape, centred in it and touching its edges where
// it is tightest, and the lens shift the brain hands the camera keeps its screen points and rays
// in agreement with what it draws.
TEST(VirtualCamera, FramingKeepsTheParkInTheBandTheBarsAndPanelsLeave) {
    const Bounds park{{0.0f, 1.0f, 0.0f}, {22.0f, 2.0f, 40.0f}};
    struct Case {
        float top, bottom, right;
    } cases[] = {{0.3f, 0.0f, 0.0f}, {0.2f, 0.15f, 0.0f}, {0.3f, 0.0f, 0.35f}};
    for (const Case& k : cases)
        for (const Vec2 screen :
             {Vec2{540, 960}, Vec2{844, 390}, Vec2{820, 1180}, Vec2{1920, 1080}}) {
            SCOPED_TRACE(std::to_string(k.top) + " " + std::to_string(k.bottom) + " " +
                         std::to_string(k.right) + ", " + std::to_string(int(screen.x)) + "x" +
                         std::to_string(int(screen.y)));
            Rig rig(0.0f);
            rig.a->follow.reset();
            rig.a->transform().set_position({0.0f, 54.1f, -36.5f});
            rig.a->transform().set_rotation(look_rotation({0.0f, -54.1f, 36.5f}));
            rig.a->framing = park;
            rig.a->framing_margin = 0.0f;
            rig.a->framing_top = k.top;
            rig.a->framing_bottom = k.bottom;
            rig.a->framing_right = k.right;
            rig.camera->pixel_size = screen;
            rig.world.frame(0.1f);
            const Camera& cam = *rig.camera;
            float top = 0.0f, bottom = screen.y, left = screen.x, right = 0.0f;
            const Vec3 lo = park.min(), hi = park.max();
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y,
                                  (i & 4) ? hi.z : lo.z};
                const Vec3 p = cam.world_to_screen_point(corner);
                top = std::max(top, p.y);
                bottom = std::min(bottom, p.y);
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                // The ray through the corner's screen point passes through the corner.
                const Ray ray = cam.screen_point_to_ray(p);
                const Vec3 to = corner - ray.origin;
                EXPECT_NEAR(glm::length(glm::cross(glm::normalize(to), ray.direction)), 0.0f,
                            1e-4f);
            }
            const float band_top = screen.y * (1.0f - k.top), band_bottom = screen.y * k.bottom;
            const float band_right = screen.x * (1.0f - k.right);
            EXPECT_LE(top, band_top + 0.5f);
            EXPECT_GE(bottom, band_bottom - 0.5f);
            EXPECT_GE(left, -0.5f);
            EXPECT_LE(right, band_right + 0.5f);
            // Tight: it fills the band's height or its width, centred in it.
            const bool fills_height =
                std::fabs(top - band_top) < 1.0f && std::fabs(bottom - band_bottom) < 1.0f;
            const bool fills_width = std::fabs(left) < 1.0f || std::fabs(right - band_right) < 1.0f;
            EXPECT_TRUE(fills_height || fills_width);
            EXPECT_NEAR(top - band_top, band_bottom - bottom, 1.0f) << "centred in the band";
            if (k.right > 0.0f) {
                EXPECT_NEAR(left, band_right - right, 1.0f) << "and across it";
            }
            // The matrix the renderer uses draws the corner where the camera says it is.
            const Vec4 clip = cam.projection_matrix() * cam.view_matrix() * Vec4(hi, 1.0f);
            const Vec3 said = cam.world_to_screen_point(hi);
            EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * screen.y, said.y, 0.05f);
            EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * screen.x, said.x, 0.05f);
        }
}

// A close-up that follows a target keeps the target's surroundings and the box it is given (a
// goal ahead) in the band the bars leave, wherever the target goes and on any screen shape.
TEST(VirtualCamera, AFollowingCameraFramesItsTargetWithItsBoxBetweenTheBars) {
    const Bounds goal{{0.0f, 1.0f, 8.0f}, {6.0f, 2.0f, 6.0f}};
    const Vec3 around{6.0f, 1.0f, 6.0f};
    for (const Vec2 screen : {Vec2{540, 960}, Vec2{1280, 720}}) {
        Rig rig(0.0f);
        rig.a->follow_offset = {0.0f, 14.0f, -9.5f};
        rig.a->look_at = &rig.ta->transform();
        rig.a->framing = goal;
        rig.a->framing_target_size = around;
        rig.a->framing_top = 0.2f;
        rig.a->framing_bottom = 0.1f;
        rig.camera->pixel_size = screen;
        for (const Vec3 target : {Vec3{0.0f, 0.0f, 0.0f}, Vec3{3.0f, 0.0f, -4.0f}}) {
            SCOPED_TRACE(std::to_string(int(screen.x)) + " " + std::to_string(target.z));
            rig.ta->transform().set_position(target);
            rig.world.frame(0.1f);
            for (const Bounds& box : {goal, Bounds{target, around}})
                for (int i = 0; i < 8; ++i) {
                    const Vec3 lo = box.min(), hi = box.max();
                    const Vec3 p = rig.camera->world_to_screen_point(
                        {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
                    EXPECT_LE(p.y, screen.y * 0.8f + 0.5f);
                    EXPECT_GE(p.y, screen.y * 0.1f - 0.5f);
                    EXPECT_GE(p.x, -0.5f);
                    EXPECT_LE(p.x, screen.x + 0.5f);
                }
        }
    }
}

// A blend follows the screen at both ends: the camera it leaves keeps framing for the screen as
// it is now, so a resize in mid-blend shows no pose made for the old shape.
TEST(CameraBrain, ABlendFollowsAResizeAtBothEnds) {
    const Bounds box{{0.0f, 1.0f, 0.0f}, {22.0f, 2.0f, 40.0f}};
    Rig rig(1.0f);
    rig.a->framing = box;
    rig.camera->pixel_size = {540, 960};
    rig.world.frame(0.1f);
    const float tall = rig.camera->field_of_view;
    rig.a->set_priority(0);  // to B, which frames nothing
    rig.world.frame(0.01f);
    ASSERT_TRUE(rig.brain->is_blending());
    rig.camera->pixel_size = {1600, 600};
    rig.world.frame(0.0f);
    const float wide = rig.a->update_pose(1600.0f / 600.0f).field_of_view;
    ASSERT_GT(std::fabs(wide - tall), 5.0f);
    EXPECT_NEAR(rig.camera->field_of_view, wide, 1.0f) << "still all but A's, for the new shape";
}

}  // namespace
