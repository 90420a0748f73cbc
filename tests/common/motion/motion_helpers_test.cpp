/*
 * Checks small motion, camera and callback components against values worked out by hand. Most
 * tests build a few objects in an eng::World, set a component's fields, step frames of a chosen
 * length and read back transforms or counters, so the results follow simulated time and not the
 * clock. Order matters: settings go in before the frame that uses them. The shake tests also need
 * a TweenSystem, stepped by the world or directly, and the blending test needs a camera registry
 * among the world's services.
 */
#include "common/motion/motion_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/world/world.h"

namespace {
using eng::Vec3;

// With the default settings the wave climbs half a unit per second to 0.5 at 1 s and is back at 0
// at 2 s, so at 3 s it is at the top again. isReverse mirrors it below the start height.
TEST(PingPongMover, HeightsFollowTheTriangleWave) {
    struct Case {
        bool reverse;
        float time, height;
    } cases[] = {{false, 0.0f, 0.0f}, {false, 0.5f, 0.25f}, {false, 1.0f, 0.5f},
                 {false, 2.0f, 0.0f}, {false, 3.0f, 0.5f},  {true, 1.0f, -0.5f}};
    for (const Case& c : cases) {
        game::PingPongMover m;
        m.isReverse = c.reverse;
        EXPECT_NEAR(m.Offset(c.time), c.height, 1e-6f) << c.time << " " << c.reverse;
    }
    eng::World world;
    eng::GameObject& battery = world.scene().create("Battery");
    battery.transform().set_position({1, 2, 3});
    auto& mover = battery.add_component<game::PingPongMover>();
    world.run_frames(50, 0.02f);  // one second
    // Fifty steps of 0.02 s reach the wave's top: 2 + 0.5 = 2.5. The tolerance is wider than for
    // Offset because rounded steps need not add up to exactly one second.
    EXPECT_NEAR(battery.transform().position().y, 2.5f, 1e-4f);
    EXPECT_EQ(battery.transform().position().x, 1.0f);
    // Still the original point after a second of motion: the offset is measured from a fixed base,
    // so the object cannot drift away from it.
    EXPECT_EQ(mover.startPos, Vec3(1, 2, 3));
}

TEST(CameraAutoFOV, HoldsTheHorizontalViewOnEveryShape) {
    EXPECT_NEAR(game::CameraAutoFOV::VerticalFovFor(60, 0.5625f, 0.5625f), 60.0f, 1e-3f);
    // A wider window needs a smaller vertical angle: 2 * atan(tan(30) * 0.5625 / 0.75) = 46.8
    // degrees. With equal aspects, as above, the angle passes through unchanged.
    EXPECT_NEAR(game::CameraAutoFOV::VerticalFovFor(60, 0.5625f, 0.75f), 46.8f, 0.05f);
    eng::World world;
    eng::GameObject& camObject = world.scene().create("Camera");
    camObject.set_tag("MainCamera");
    auto& camera = camObject.add_component<eng::Camera>();
    camera.pixel_size = {540, 960};
    world.scene().create("fov").add_component<game::CameraAutoFOV>();
    EXPECT_NEAR(camera.field_of_view, 60.0f, 1e-3f);
    // 2 * atan(tan(30) * 540 / 960) = 35.98 degrees, the width that must survive a change of
    // window shape.
    EXPECT_NEAR(camera.horizontal_field_of_view(), 35.98f, 0.01f);
    camera.pixel_size = {1200, 900};  // the window turned landscape
    // The new size takes effect on the next frame. At aspect 1.333 the vertical angle has to drop
    // to about 27.4 degrees to keep the same horizontal view.
    world.frame(1.0f / 60);
    EXPECT_NEAR(camera.horizontal_field_of_view(), 35.98f, 0.01f);
}

// The look-at tests never hand a camera to the component, so this object carries the MainCamera
// tag. The scene owns the object; the reference is good until it is destroyed.
eng::GameObject& MainCameraAt(eng::World& world, Vec3 position) {
    eng::GameObject& o = world.scene().create("Camera");
    o.set_tag("MainCamera");
    o.add_component<eng::Camera>();
    o.transform().set_position(position);
    return o;
}

TEST(LookAtCamera, FacesTheCameraAndStoresAZeroUp) {
    eng::World world;
    MainCameraAt(world, {0, 10, 0});
    eng::GameObject& label = world.scene().create("Label");
    label.transform().set_position({0, 0, 5});
    auto& look = label.add_component<game::LookAtCamera>();
    // A zero up vector gives no direction to orient by; the component replaces it with +Y and
    // writes that back to the field.
    look.worldUp = Vec3(0.0f);
    world.frame(1.0f / 60);
    EXPECT_EQ(look.worldUp, Vec3(0, 1, 0));
    Vec3 forward = label.transform().forward();
    // From the label at (0, 0, 5) to the camera at (0, 10, 0). A dot product of 1 between unit
    // vectors means the same direction, whatever the roll.
    Vec3 want = glm::normalize(Vec3(0, 10, -5));
    EXPECT_NEAR(glm::dot(forward, want), 1.0f, 1e-5f);
}

TEST(LookAtCamera, TurnsAgainWhenEitherEndOrItsSettingsMove) {
    eng::World world;
    eng::GameObject& camObject = MainCameraAt(world, {0, 10, 0});
    eng::GameObject& bay = world.scene().create("Bay");
    eng::GameObject& label = world.scene().create("Label", &bay.transform());
    label.transform().set_local_position({0, 0, 5});
    auto& look = label.add_component<game::LookAtCamera>();
    world.frame(1.0f / 60);
    // The stamp stands for writes to the local transform, so an equal stamp after a second frame
    // shows the component skipped the write, not merely that it wrote the same rotation.
    const std::uint64_t still = label.transform().local_stamp();
    world.frame(1.0f / 60);
    EXPECT_EQ(label.transform().local_stamp(), still) << "nothing moved: no turn";
    struct Move {
        const char* what;
        void (*apply)(eng::GameObject& camera, eng::GameObject& bay, eng::GameObject& label,
                      game::LookAtCamera& look);
    } moves[] = {
        {"camera",
         [](auto& c, auto&, auto&, auto&) {
             c.transform().set_position({4, 10, 0});
         }},
        {"parent",
         [](auto&, auto& b, auto&, auto&) {
             // Turning the parent swings the label from (0, 0, 5) to (5, 0, 0) in the world while
             // its local position stays put, so watching local values alone would miss this move.
             b.transform().set_euler_angles({0, 90, 0});
         }},
        {"label",
         [](auto&, auto&, auto& l, auto&) {
             l.transform().set_local_position({2, 0, 5});
         }},
        {"label turned",
         [](auto&, auto&, auto& l, auto&) {
             // Here neither end changes place; only the label's own rotation is disturbed, and the
             // component must turn it back.
             l.transform().set_euler_angles({0, 5, 0});
         }},
        {"setting",
         [](auto&, auto&, auto&, auto& k) {
             k.additionalRotation = {0, 180, 0};
         }},
    };
    // The moves add up: each case starts from the pose the earlier ones left, with the camera
    // still at (4, 10, 0) after the first.
    for (const Move& m : moves) {
        m.apply(camObject, bay, label, look);
        world.frame(1.0f / 60);
        const eng::Quat twist = eng::euler_degrees(look.additionalRotation);
        const Vec3 want =
            glm::normalize(camObject.transform().position() - label.transform().position());
        // The extra rotation is applied on the label's side of the look rotation, so multiplying
        // by its inverse on the right takes it off again and leaves the plain facing direction.
        const Vec3 forward = label.transform().rotation() * glm::inverse(twist) * Vec3(0, 0, 1);
        EXPECT_NEAR(glm::dot(forward, want), 1.0f, 1e-5f) << m.what;
    }
}

TEST(FollowLastFramePose, ShowsThePoseOneFrameLateThenGoesWithItsTarget) {
    eng::World world;
    eng::GameObject& car = world.scene().create("Car");
    eng::GameObject& shadow = world.scene().create("Shadow");
    auto& follow = shadow.add_component<game::FollowLastFramePose>();
    follow.target = car;
    car.transform().set_position({1, 0, 0});
    world.frame(1.0f / 60);  // records (1, 0, 0)
    car.transform().set_position({2, 0, 0});
    world.frame(1.0f / 60);  // shows (1, 0, 0), records (2, 0, 0)
    EXPECT_EQ(shadow.transform().position(), Vec3(1, 0, 0));
    // A Ref turns false once its object is destroyed, which lets the test ask about the shadow
    // without touching a dead object.
    eng::Ref<eng::GameObject> kept(shadow);
    world.scene().destroy(car);
    // The frame shows the last pose, then finds the target gone.
    shadow.add_component<game::LifecycleCallbacks>().destroyedCallback.add(
        &shadow, &kept, [&] { EXPECT_EQ(shadow.transform().position(), Vec3(2, 0, 0)); });
    world.frame(1.0f / 60);
    EXPECT_FALSE(kept);
}

TEST(TransfomInspectorAdapter, MovesAndTurnsItsTarget) {
    eng::World world;
    eng::GameObject& o = world.scene().create("o");
    o.transform().set_position({3, 0, 0});
    auto& a = o.add_component<game::TransfomInspectorAdapter>();
    // One frame lets the component note (3, 0, 0) as the start position before anything moves the
    // object.
    world.frame(1.0f / 60);
    a.RotateTo({0, 90, 0});
    EXPECT_NEAR(o.transform().forward().x, 1.0f, 1e-5f);
    a.MoveTo({5, 5, 5});
    // Moves the object back to the noted start; it does not take the current position as a new
    // start.
    a.ResetStartPosition();
    EXPECT_EQ(o.transform().position(), Vec3(3, 0, 0));
}

TEST(DestroyHelper, DestroysItsOwnObjectAfterTheDelay) {
    eng::World world;
    eng::GameObject& o = world.scene().create("o");
    auto& d = o.add_component<game::DestroyHelper>();
    world.frame(1.0f / 60);
    eng::Ref<eng::GameObject> kept(o);
    d.DestroyDelayed(0.5f);
    // 20 frames are 0.33 s, short of the 0.5 s delay; the next 15 bring the total to 0.58 s, past
    // it.
    world.run_frames(20, 1.0f / 60);
    EXPECT_TRUE(kept);
    world.run_frames(15, 1.0f / 60);
    EXPECT_FALSE(kept);
}
}  // namespace

namespace {
TEST(CameraShake, ShakesAroundTheRestPointAndComesBack) {
    eng::World world;
    eng::TweenSystem tweens;
    world.services().set(&tweens);
    world.set_tweens(&tweens);
    eng::GameObject& cam = world.scene().create("Camera");
    cam.transform().set_local_position({0, 50, -30});
    auto& shake = cam.add_component<game::CameraShake>();
    shake.shakeDuration = 0.5f;
    shake.shakeStrenght = {1, 1, 1};
    shake.Shake();
    float furthest = 0;
    for (int i = 0; i < 20; ++i) {
        world.frame(1.0f / 60);
        furthest =
            std::max(furthest, glm::length(cam.transform().local_position() - Vec3(0, 50, -30)));
    }
    EXPECT_GT(furthest, 0.2f);
    // Strength bounds each axis separately, so the farthest possible offset is the corner (1, 1,
    // 1), of length sqrt(3).
    EXPECT_LE(furthest, std::sqrt(3.0f) + 1e-4f);
    // A second shake mid-way completes the first at once: back at rest, then shaking again.
    shake.Shake();
    // 40 frames are 0.67 s, longer than the 0.5 s shake. Had the second shake taken the displaced
    // position as its rest point, the camera would end off (0, 50, -30).
    world.run_frames(40, 1.0f / 60);
    EXPECT_EQ(cam.transform().local_position(), Vec3(0, 50, -30));
}

// A zero or NaN duration yields an empty handle. Other bad values still start a shake, but no NaN
// or infinity may reach the transform, where it would stick.
TEST(CameraShake, DegenerateSettingsAreClampedOrShakeNothing) {
    eng::TweenSystem tweens;
    eng::World world;
    eng::GameObject& o = world.scene().create("o");
    struct Case {
        float duration;
        int vibrato;
        float randomness;
        Vec3 strength;
        bool starts;
    } cases[] = {{0.0f, 10, 90, {1, 1, 1}, false},
                 {NAN, 10, 90, {1, 1, 1}, false},
                 {0.5f, 0, 90, {1, 1, 1}, true},  // vibrato below 1 counts as 1
                 {0.5f, -5, NAN, {NAN, 1, 1}, true},
                 {1e30f, 1 << 30, 1e9f, {1, 1, 1}, true}};
    for (const Case& c : cases) {
        eng::TweenSystem::Shake s;
        s.duration = c.duration;
        s.vibrato = c.vibrato;
        s.randomness = c.randomness;
        s.strength = c.strength;
        EXPECT_EQ(static_cast<bool>(tweens.shake_position(o.transform(), s)), c.starts);
        tweens.update(0.1f, 0.1f);
        Vec3 p = o.transform().local_position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // Ends the case's shake and puts the object back at the origin, since all cases share one
        // object and one tween system.
        tweens.complete_all(o.transform(), false);
        EXPECT_EQ(o.transform().local_position(), Vec3(0.0f));
    }
}
}  // namespace

#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/camera_rig/virtual_camera_registry.h"

namespace {
TEST(CheckForCameraBlending, OneStartAndOneFinishPerBlend) {
    // Declared before the world, so it is destroyed after it and the world's service pointer stays
    // good throughout.
    eng::VirtualCameraRegistry registry;
    eng::World world;
    world.services().set(&registry);
    eng::GameObject& rig = world.scene().create("CameraRig");
    auto& brain = rig.add_component<eng::CameraBrain>();
    brain.blend_seconds = 0.5f;
    auto& check = rig.add_component<game::CheckForCameraBlending>();
    eng::GameObject& main = world.scene().create("MainCamera", &rig.transform());
    main.set_tag(eng::Camera::kMainCameraTag);
    main.add_component<eng::Camera>();
    auto& a = world.scene().create("A").add_component<eng::VirtualCamera>();
    // A has the higher priority and is live first; raising B from 5 to 20 later is what starts the
    // blend.
    a.set_priority(10);
    auto& b = world.scene().create("B").add_component<eng::VirtualCamera>();
    b.transform().set_position({0, 10, 0});
    b.set_priority(5);
    int started = 0, finished = 0;
    game::CheckForCameraBlending::OnCameraBlendStarted().add(&started, &started,
                                                             [&] { ++started; });
    game::CheckForCameraBlending::OnCameraBlendFinished().add(&finished, &finished,
                                                              [&] { ++finished; });
    world.run_frames(5, 1.0f / 60);
    EXPECT_EQ(started, 0);  // the first camera is cut to
    b.set_priority(20);
    // 10 frames are 0.17 s, inside the 0.5 s blend; the 40 after that run well past its end. The
    // counts then show one event per edge, not one per blending frame.
    world.run_frames(10, 1.0f / 60);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(check.wasBlendingLastFrame);
    world.run_frames(40, 1.0f / 60);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    world.scene().destroy_all();
}
}  // namespace

namespace {
// The component is called directly, without a world or physics. An unset callback must be skipped,
// as the exit call checks.
TEST(CollisionCallbacks, ForwardBeginContinueAndEnd) {
    game::CollisionCallbacks c;
    std::string heard;
    c.collisionBeganCallback = [&](const eng::Collision&) { heard += "b"; };
    c.collisionContinuesCallback = [&](const eng::Collision&) { heard += "c"; };
    eng::Collision hit;
    c.on_collision_enter(hit);
    c.on_collision_stay(hit);
    c.on_collision_exit(hit);  // no callback set: nothing
    EXPECT_EQ(heard, "bc");
}

TEST(PingPongMover, MovingOnlyWhenDrawnShowsTheSamePosesAndLeavesAnUndrawnWorldStill) {
    // Counts rendered frames. Only the drawn pass attaches it, so the undrawn world has no
    // renderer at all.
    struct Drawing : eng::Renderer {
        int frames = 0;
        void render() override { ++frames; }
    } drawing;
    for (const bool drawn : {false, true}) {
        eng::World world;
        if (drawn) world.set_renderer(&drawing);
        // Indexed by the flag: 0 updates on every frame and serves as the reference, 1 only when
        // drawn.
        eng::GameObject* look[2];
        for (const bool onlyWhenDrawn : {false, true}) {
            eng::GameObject& o = world.scene().create("Battery");
            o.transform().set_position({1, 2, 3});
            auto& bob = o.add_component<game::PingPongMover>();
            bob.speed = 0.95f;
            bob.set_only_when_drawn(onlyWhenDrawn);
            auto& spin = o.add_component<game::AutoRotator>();
            spin.Speed = {0, 60, 0};
            spin.set_only_when_drawn(onlyWhenDrawn);
            look[onlyWhenDrawn] = &o;
        }
        for (int f = 0; f < 90; ++f) {
            // Uneven steps, 30 of 1/45 s and 60 of 1/60 s, make 1.67 s in all. Counting frames
            // instead of time would show up as a different pose.
            world.frame(f % 3 ? 1.0f / 60 : 1.0f / 45);
            const eng::Transform& every = look[0]->transform();
            const eng::Transform& when = look[1]->transform();
            if (drawn) {
                ASSERT_EQ(when.position(), every.position()) << f;
                ASSERT_EQ(when.rotation(), every.rotation()) << f;
            } else {
                ASSERT_EQ(when.position(), Vec3(1, 2, 3)) << f;
                ASSERT_EQ(when.rotation(), eng::identity_rotation()) << f;
            }
        }
        // The reference must have moved in both passes, or equal poses would prove nothing.
        EXPECT_NE(look[0]->transform().position(), Vec3(1, 2, 3));
        // Hidden and shown again, it goes on from the drawn frames' time as before.
        look[0]->set_active(false);
        look[1]->set_active(false);
        world.run_frames(5, 1.0f / 60);
        look[0]->set_active(true);
        look[1]->set_active(true);
        world.run_frames(5, 1.0f / 60);
        if (drawn) {
            EXPECT_EQ(look[1]->transform().position(), look[0]->transform().position());
            EXPECT_EQ(look[1]->transform().rotation(), look[0]->transform().rotation());
        }
    }
    // Only the drawn pass counts: 90 + 5 hidden + 5 shown again. Hiding the objects does not stop
    // the rendering.
    EXPECT_EQ(drawing.frames, 100);
}
}  // namespace
