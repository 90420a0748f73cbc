// The trajectory preview and the velocity limiter.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "game/robot/rigidbody_velocity_limiter.h"
#include "game/robot/trajectory.h"

namespace game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Every test starts from an arc that has already been drawn once, because SetUp ends with a frame.
// Tests then change a field and run another frame to see the effect.
struct TrajectoryTest : ::testing::Test {
    eng::World world;
    eng::PhysicsSystem physics{world};
    // Together these give dot i an alpha of 1 - 0.1 * i, held at 0.3 or above. The variable called
    // minimum is that floor, although the field it is bound to says max.
    eng::Variable<float> delta{"delta", 0.1f}, minimum{"min", 0.3f}, radius{"radius", 0.25f};
    eng::MaterialPtr dotMaterial = std::make_shared<eng::Material>();
    eng::ObjectTemplate dotTemplate{"dot", [this](eng::GameObject& root) {
                                        root.add_component<eng::MeshRenderer>(dotMaterial);
                                    }};
    eng::GameObject* holder = nullptr;
    Trajectory* arc = nullptr;
    eng::LineRenderer* line = nullptr;

    void SetUp() override {
        dotMaterial->set_color("_Color", eng::Color(0.2f, 0.4f, 0.6f, 1.0f));
        // The arc gets a parent of its own because the dots are placed under the arc's parent, not
        // under the arc.
        holder = &world.scene().create("holder");
        auto& o = world.scene().create("arc", &holder->transform());
        line = &o.add_component<eng::LineRenderer>();
        arc = &o.add_component<Trajectory>();
        arc->deltaTransparencyTrajectory = &delta;
        arc->maxTransparencyTrajectory = &minimum;
        arc->dotRadiusTrajectory = &radius;
        arc->dotTemplate = &dotTemplate;
        arc->isTrajectoryVisible = true;
        world.frame(kDt);
    }
    // Members are destroyed in reverse order, so the variables, the template and the physics
    // system go before the world. Emptying the scene first keeps components from outliving what
    // they point to.
    void TearDown() override { world.scene().destroy_all(); }
    // There is no bounds check here, so a test asserts the pool size before calling it.
    float Alpha(std::size_t i) const {
        return arc->dotsGO[i]
            ->get_component<eng::MeshRenderer>()
            ->material()
            ->get_color("_Color")
            .a;
    }
};

TEST_F(TrajectoryTest, DefaultArcEndsAtItsRangeWithFadingDots) {
    // Speed 10 at 30 degrees gives v^2 * sin(2a) / g = 100 * 0.866 / 9.81, about 8.83. Ten
    // segments make 11 points, so index 10 is the landing point and index 5 the top, at range *
    // tan(a) / 4, about 1.27.
    const float range = 100.0f * std::sin(60.0f * eng::kDeg2Rad) / 9.81f;
    ASSERT_EQ(line->position_count(), 11);
    EXPECT_NEAR(range, 8.83f, 0.01f);
    EXPECT_NEAR(line->get_position(10).z, range, 1e-4f);
    EXPECT_NEAR(line->get_position(10).y, 0.0f, 1e-4f);
    EXPECT_NEAR(line->get_position(5).y, range / 2 * std::tan(30.0f * eng::kDeg2Rad) / 2, 1e-4f);
    ASSERT_EQ(arc->dotsGO.size(), 11u);
    // The fade reaches the floor at dot 7 (1 - 0.7 = 0.3), and the later dots stay there.
    const float expected[] = {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.3f, 0.3f, 0.3f};
    for (std::size_t i = 0; i < 11; ++i) EXPECT_NEAR(Alpha(i), expected[i], 1e-5f) << i;
    eng::GameObject& dot = *arc->dotsGO[3];
    EXPECT_EQ(dot.transform().parent(), &holder->transform());
    EXPECT_EQ(dot.transform().local_position(), line->get_position(3));
    EXPECT_EQ(dot.transform().local_scale(), eng::Vec3(0.25f));
    EXPECT_EQ(dot.get_component<eng::MeshRenderer>()->material()->get_color("_Color").b, 0.6f);
    EXPECT_EQ(dotMaterial->get_color("_Color").a, 1.0f);  // every dot fades its own copy
}

TEST_F(TrajectoryTest, PoolGrowsWhenNeededAndNeverShrinks) {
    arc->resolution = 14;
    world.frame(kDt);
    ASSERT_EQ(arc->dotsGO.size(), 15u);
    // Taken before the resolution drops, so the check below shows that a surplus dot was not
    // moved.
    eng::Vec3 last = arc->dotsGO[14]->transform().local_position();
    arc->resolution = 4;
    world.frame(kDt);
    EXPECT_EQ(line->position_count(), 5);
    EXPECT_EQ(arc->dotsGO.size(), 15u);
    EXPECT_TRUE(arc->dotsGO[14]->active_self());  // surplus dots stay where they were
    EXPECT_EQ(arc->dotsGO[14]->transform().local_position(), last);
}

TEST_F(TrajectoryTest, HiddenLineDeactivatesDotsAndTheSwitchFreezesThem) {
    arc->HideTrajectory();
    world.frame(kDt);
    for (auto& d : arc->dotsGO) EXPECT_FALSE(d->active_self());
    arc->ShowTrajectory();
    world.frame(kDt);
    EXPECT_TRUE(arc->dotsGO[0]->active_self());
    // Unlike HideTrajectory, this stops the dots from being updated at all, so they stay active
    // even though the line is disabled.
    arc->isTrajectoryVisible = false;
    arc->ShowTrajectory();  // the switch is off: the line goes off too
    EXPECT_FALSE(line->enabled());
    world.frame(kDt);
    EXPECT_TRUE(arc->dotsGO[0]->active_self());  // frozen as they were
}

TEST_F(TrajectoryTest, StraightUpAndDegenerateSettings) {
    // The tangent has no finite value at 90 degrees and the horizontal speed is practically zero,
    // so the heights are checked for being finite as well.
    arc->angle = 90.0f;
    world.frame(kDt);
    for (int i = 0; i < line->position_count(); ++i)
        EXPECT_NEAR(line->get_position(i).z, 0.0f, 1e-4f);
    for (int i = 0; i < line->position_count(); ++i)
        EXPECT_TRUE(std::isfinite(line->get_position(i).y));

    // A normal angle is put back first, so that zero speed is the only degenerate input in the
    // next frame.
    arc->angle = 30.0f;
    arc->speed = 0.0f;  // no horizontal speed: last frame's arc stays, nothing turns NaN
    world.frame(kDt);
    EXPECT_EQ(line->position_count(), 11);
    for (int i = 0; i < line->position_count(); ++i)
        EXPECT_TRUE(std::isfinite(line->get_position(i).y));
    arc->resolution = 0;  // no segments: nothing drawn, no dot left showing
    world.frame(kDt);
    EXPECT_EQ(line->position_count(), 0);
    // An empty pool would let the loop below pass without checking anything.
    ASSERT_FALSE(arc->dotsGO.empty());
    for (auto& d : arc->dotsGO) EXPECT_FALSE(d->active_self());
}

TEST(TrajectoryFormulas, RangeAndLaunchVelocity) {
    // The arguments are speed, angle in radians, gravity and start height. In the second case a
    // level throw from height 5 gives (10 / 10) * (0 + sqrt(2 * 10 * 5)) = 10.
    EXPECT_NEAR(Trajectory::TrajectoryDistance(10, 30 * eng::kDeg2Rad, 9.81f, 0), 8.8279f, 1e-3f);
    // From a height the projectile flies further: (v cos a / g)(v sin a + sqrt((v sin a)^2 + 2 g
    // h)).
    EXPECT_NEAR(Trajectory::TrajectoryDistance(10, 0.0f, 10.0f, 5.0f), 10.0f, 1e-4f);
    // No frame is run: the launch velocity follows from the default speed 10 and angle 30 alone,
    // so y = 10 * sin 30 = 5.
    eng::World world;
    auto& t = world.scene().create("t").add_component<Trajectory>();
    eng::Vec3 v = t.GetLaunchVelocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.y, 5.0f, 1e-4f);
    EXPECT_NEAR(v.z, 10.0f * std::cos(30 * eng::kDeg2Rad), 1e-4f);
}

struct LimiterTest : ::testing::Test {
    eng::World world;
    eng::PhysicsSystem physics{world};
    eng::Rigidbody* body = nullptr;
    RigidbodyVelocityLimiter* limiter = nullptr;
    void SetUp() override {
        auto& o = world.scene().create("body");
        body = &o.add_component<eng::Rigidbody>();
        limiter = &o.add_component<RigidbodyVelocityLimiter>();
        limiter->OnValidate();
    }
    void TearDown() override { world.scene().destroy_all(); }
    // Calls the limiter's step directly instead of running a frame, so no damping or other physics
    // changes the velocity before it is read.
    void Step(eng::Vec3 v) {
        body->set_velocity(v);
        limiter->on_physics_step();
    }
};

TEST_F(LimiterTest, CapsTheSpeedKeepingTheDirection) {
    EXPECT_EQ(limiter->rigidbody.get(), body);
    EXPECT_EQ(limiter->currMaxVelocity, 100.0f);
    limiter->OverrideMaxVelocity(25.0f);
    // The speed is 50, so a cap of 25 halves each component.
    Step({30, 0, 40});
    EXPECT_NEAR(body->velocity().x, 15.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 20.0f, 1e-4f);
    // A speed exactly at the cap must come through unchanged, hence the exact comparison.
    limiter->OverrideMaxVelocity(50.0f);
    Step({30, 0, 40});
    EXPECT_EQ(body->velocity(), eng::Vec3(30, 0, 40));
    limiter->RestoreInitialLimit();
    EXPECT_EQ(limiter->currMaxVelocity, 100.0f);
}

TEST_F(LimiterTest, TemporaryOverrideRestartsItsRealTimeWaitAndOutlastsAPermanentOne) {
    world.time().time_scale = 0.0f;  // real time runs on while the game is paused
    limiter->TemporarilyOverrideMaxVelocity(10.0f, 3.0f);
    world.run_frames(60, kDt);  // 1 s
    limiter->TemporarilyOverrideMaxVelocity(20.0f, 3.0f);
    // This is 3.9 s after the first override, whose own wait would have ended at 3 s. Still
    // reading 20 proves that the second call replaced that wait.
    world.run_frames(60 * 2 + 55, kDt);  // 2.9 s after the second
    EXPECT_EQ(limiter->currMaxVelocity, 20.0f);
    // A permanent override does not cancel the pending wait, so 5 lasts only until that wait ends
    // and puts back 100.
    limiter->OverrideMaxVelocity(5.0f);
    world.run_frames(10, kDt);                    // past 3 s after the second
    EXPECT_EQ(limiter->currMaxVelocity, 100.0f);  // the pending wait still restored the start
}

}  // namespace
}  // namespace game
