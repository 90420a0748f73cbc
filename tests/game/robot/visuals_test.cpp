// The robot's looks and its aim indicator.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/bot_visual.h"
#include "robot_world.h"

namespace game {
namespace {

using testing::kDt;
using testing::RobotWorld;

// A visual alone: its animator, driven by hand.
struct VisualOnly : ::testing::Test {
    eng::World world;
    BotVisual* visual = nullptr;
    eng::Animator* anim = nullptr;
    void SetUp() override {
        auto& o = world.scene().create("visual");
        visual = &o.add_component<BotVisual>();
        anim = &o.add_component<eng::Animator>();
        anim->set_controller(MakeBotAnimatorController());
        visual->anim = anim;
    }
    // The state after the animator's next update.
    std::string_view After() {
        anim->update(kDt);
        return anim->current_state_name();
    }
};

TEST_F(VisualOnly, IdleFiresAtMostOnceBetweenMovesAndNeverWhileDead) {
    visual->SetIdle();  // dropped: idle is assumed at creation
    EXPECT_FALSE(anim->is_trigger_set("idle"));
    visual->SetMoveAnimationEnabled(true);
    EXPECT_EQ(After(), "Move");
    visual->SetIdle();
    EXPECT_EQ(After(), "Idle");
    visual->SetIdle();  // a second stop without a move in between
    EXPECT_FALSE(anim->is_trigger_set("idle"));
    const int transitions = anim->transition_count();

    visual->SetMoveAnimationEnabled(true);
    visual->SetDeathAnimationEnable(true);
    EXPECT_EQ(After(), "Death");
    visual->SetIdle();  // a stop while dead
    EXPECT_FALSE(anim->is_trigger_set("idle"));
    EXPECT_EQ(After(), "Death");
    visual->SetDeathAnimationEnable(false);  // death off, then idle
    EXPECT_TRUE(anim->is_trigger_set("idle"));
    EXPECT_EQ(After(), "Idle");
    EXPECT_GT(anim->transition_count(), transitions);

    visual->SetChargeAnimationEnabled(false);  // the argument is ignored
    EXPECT_EQ(After(), "Charge");
    visual->SetMoveAnimationEnabled(false);  // idle was already asked for since the last move
    EXPECT_FALSE(anim->is_trigger_set("idle"));
    visual->SetMoveAnimationEnabled(true);
    visual->SetMoveAnimationEnabled(false);
    EXPECT_TRUE(anim->is_trigger_set("idle"));
}

struct AimIndicator : ::testing::Test {
    RobotWorld w;
    ShovelBot* bot = nullptr;
    AimShotVisual* aim = nullptr;
    void SetUp() override {
        w.settings.forceGradient = {{{0.0f, eng::Color(0, 1, 0)}, {1.0f, eng::Color(1, 0, 0)}}};
        bot = &w.Spawn();
        aim = bot->aimShotVisual.get();
        w.script.down(w.now() + 0.001f, {270, 300});
        w.run_for(0.02f);
    }
    void Aim(eng::Vec2 d) {
        w.set_aim(d);
        w.world.frame(kDt);
    }
    eng::Color Tint(const eng::MaterialPtr& m) const {
        return m->get_color(AimShotVisual::kTintProperty);
    }
};

TEST_F(AimIndicator, StretchesAndTintsByPower) {
    EXPECT_FALSE(aim->aimShot->active_in_hierarchy());
    Aim({0.0f, 0.5f});
    EXPECT_TRUE(aim->aimShot->active_in_hierarchy());
    EXPECT_NEAR(aim->stretchedJoint->local_position().z, 0.5f, 1e-5f);
    for (const auto& m : {aim->arrowMaterial, aim->circleMaterial, aim->stretchedArrowMaterial}) {
        EXPECT_NEAR(Tint(m).r, 0.5f, 1e-5f);
        EXPECT_NEAR(Tint(m).g, 0.5f, 1e-5f);
    }
    // The shared material is left alone: each indicator tints its own copies.
    EXPECT_FALSE(w.assets.aimMaterial->has_property(AimShotVisual::kTintProperty));
    Aim({0.0f, 1.0f});
    EXPECT_NEAR(aim->stretchedJoint->local_position().z, 1.5f, 1e-5f);
    Aim({0.0f, 0.034f});
    EXPECT_NEAR(aim->stretchedJoint->local_position().z, 2.0f * 0.034f - 0.5f, 1e-4f);
}

TEST_F(AimIndicator, NoMaximumMeansNoPowerRatherThanNotANumber) {
    w.assets.maxAccumulatedForce->set(0.0f);
    Aim({0.0f, 0.5f});
    EXPECT_EQ(aim->stretchedJoint->local_position().z, -0.5f);
    EXPECT_EQ(Tint(aim->arrowMaterial), eng::Color(0, 1, 0));
}

TEST_F(AimIndicator, PivotFollowsTheRobotsPositionButTurnsOnlyWithTheAim) {
    Aim({1.0f, 0.0f});  // aim along +x
    eng::Transform& pivot = *aim->AimPivot();
    EXPECT_EQ(pivot.parent(), nullptr);
    EXPECT_NEAR(pivot.forward().x, 1.0f, 1e-4f);
    bot->transform().set_position({3, 0, 4});
    bot->transform().set_rotation(eng::euler_degrees(0, 90, 0));
    w.world.frame(kDt);
    eng::Vec3 expected = eng::Vec3(3, 0, 4) + w.settings.aimOffset;
    EXPECT_NEAR(glm::length(pivot.position() - expected), 0.0f, 1e-4f);
    w.set_aim({0.0f, 0.0f});  // not aiming: the robot's turn does not reach the pivot
    w.world.frame(kDt);
    EXPECT_NEAR(pivot.forward().x, 1.0f, 1e-4f);
}

TEST_F(AimIndicator, GameplayStartHidesIt) {
    Aim({0.0f, 0.5f});
    ASSERT_TRUE(aim->aimShot->active_self());
    w.assets.OnStartGameplay->raise();
    EXPECT_FALSE(aim->aimShot->active_self());
}

}  // namespace
}  // namespace game
