// The plough robot driven by scripted touches in a headless world: aim, launch, charges, stop
// reports, batteries, slot masks and its visual's looks.
#include "game/robot/shovel_bot.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/scene/game_object.h"
#include "game/parking/local_nav_mesh_builder.h"
#include "game/snow/dirt.h"
#include "robot_world.h"

namespace game {
namespace {

using testing::kDt;
using testing::RobotWorld;

void ExpectNear(eng::Vec3 a, eng::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(ShovelBotAim, DragLengthSetsPowerLinearlyUpToFullPower) {
    const struct {
        eng::Vec2 drag;
        bool launches;
        float speed;  // launch speed, units/s (full power 24)
    } cases[] = {
        {{0.03f, 0.0f}, false, 0.0f},  // 0.03 x 3 = 0.09: not an aim
        {{0.0f, 0.04f}, true, 0.96f},  // 4 % of full power
        {{0.3f, -0.4f}, true, 12.0f}, {{0.6f, 0.8f}, true, 24.0f},
        {{0.0f, -1.5f}, true, 24.0f},  // longer than 1: still full power
    };
    for (const auto& c : cases) {
        RobotWorld w;
        ShovelBot& bot = w.Spawn();
        w.Throw(c.drag);
        SCOPED_TRACE(c.drag.x * 100 + c.drag.y);
        if (!c.launches) {
            EXPECT_TRUE(w.events_seen.charges.empty());
            EXPECT_EQ(w.aim(), c.drag);  // nothing launched: the reading stays
            EXPECT_EQ(w.velocity(), eng::Vec3(0.0f));
            EXPECT_FALSE(bot.beginPlay);
            continue;
        }
        eng::Vec3 dir = eng::normalized(eng::Vec3(c.drag.x, 0, c.drag.y));
        // The first physics step after the release damps the launch speed once.
        EXPECT_NEAR(eng::length(w.velocity()), c.speed / (1.0f + kDt * 0.0f),
                    c.speed * 0.03f + 1e-3f);
        ExpectNear(eng::normalized(w.velocity()), dir, 1e-3f);
        EXPECT_NEAR(bot.CurrentAccumulatedForce(), c.speed, 1e-4f);
        ExpectNear(bot.Direction(), eng::Vec3(c.drag.x, 0, c.drag.y) * 3.0f, 1e-4f);
        ExpectNear(bot.transform().forward(), dir, 1e-3f);  // faces where it goes
        EXPECT_EQ(w.aim(), eng::Vec2(0.0f));                // cleared at launch
        EXPECT_EQ(w.events_seen.charges, (std::vector<std::pair<int, bool>>{{5, false}}));
        EXPECT_TRUE(bot.releaseFX->is_playing());
        EXPECT_FALSE(bot.aimShotVisual->aimShot->active_self());
        EXPECT_GT(w.events_seen.begin_aims, 1);  // raised in every aiming frame
    }
}

TEST(ShovelBotAim, ArmingClearsAReadingLeftFromADragThatLaunchedNothing) {
    RobotWorld w;
    ShovelBot& bot = w.Spawn();
    bot.SetCanMove(false);  // frozen: the touch does not arm
    w.Throw({0.0f, 0.8f});
    EXPECT_EQ(w.aim(), eng::Vec2(0.0f, 0.8f));
    bot.SetCanMove(true);
    // A plain tap (no drag) must not launch with the stale reading.
    w.script.tap(w.now() + 0.001f, {270, 300}, 0.05f);
    w.run_for(0.1f);
    EXPECT_TRUE(w.events_seen.charges.empty());
    EXPECT_EQ(w.aim(), eng::Vec2(0.0f));
}

TEST(ShovelBotAim, CanMoveCountsOnlyWhenTheTouchBegins) {
    RobotWorld w;
    ShovelBot& bot = w.Spawn();
    w.script.down(w.now() + 0.001f, {270, 300});
    w.run_for(0.02f);
    w.set_aim({0.0f, 0.5f});
    w.run_for(0.05f);
    bot.SetCanMove(false);  // arrives while the finger is down
    EXPECT_FALSE(w.assets.AllowCut->get());
    w.run_for(0.05f);
    w.script.up(w.now() + 0.001f, {270, 300});
    w.run_for(0.02f);
    EXPECT_EQ(w.events_seen.charges.size(), 1u);
    EXPECT_NEAR(eng::length(w.velocity()), 12.0f, 0.5f);
}

TEST(ShovelBotAim, ACancelledTouchLaunchesNothingAndTakesTheAimAway) {
    RobotWorld w;
    w.Spawn();
    w.script.down(w.now() + 0.001f, {270, 300});
    w.run_for(0.02f);
    w.set_aim({0.0f, 0.5f});
    w.run_for(0.05f);
    w.script.cancel(w.now() + 0.001f, {270, 300});
    w.run_for(0.1f);
    EXPECT_TRUE(w.events_seen.charges.empty());
    // The indicator goes at once (an unplugged controller must not leave it drawn), and the
    // aim is disarmed: only a new press aims again.
    EXPECT_FALSE(w.bot->beginAim);
    EXPECT_FALSE(w.bot->aimShotVisual->aimShot->active_self());
    w.set_aim({0.0f, 0.5f});
    w.script.up(w.now() + 0.001f, {270, 300});
    w.run_for(0.1f);
    EXPECT_TRUE(w.events_seen.charges.empty());
}

TEST(ShovelBotAim, TouchOutsidePlayingDoesNotArm) {
    RobotWorld w;
    w.Spawn();
    w.gm->gameStateVariable->SetValue(GameState::GameOver);
    w.Throw({0.0f, 0.5f});
    EXPECT_TRUE(w.events_seen.charges.empty());
    EXPECT_FALSE(w.bot->beginAim);
}

TEST(ShovelBotStop, ReportsOnceForEachRestAfterARunAboveMinSpeed) {
    RobotWorld w;
    ShovelBot& bot = w.Spawn();
    // Aimed but never launched: the robot never exceeded minSpeed, so no stop.
    w.script.down(w.now() + 0.001f, {270, 300});
    w.run_for(0.02f);
    w.set_aim({0.0f, 0.5f});
    w.run_for(0.05f);
    w.set_aim({0.0f, 0.0f});
    w.script.up(w.now() + 0.001f, {270, 300});
    w.run_for(1.0f);
    EXPECT_TRUE(bot.beginPlay);
    EXPECT_EQ(w.events_seen.stops, 0);

    w.Throw({0.0f, 1.0f});
    ASSERT_TRUE(w.RunUntilStop(8.0f));
    EXPECT_LT(eng::length(w.velocity()), bot.minSpeed);
    EXPECT_GT(bot.transform().position().z, 15.0f);  // a full throw crosses most of a car park
    EXPECT_LT(w.world.time().time, 7.0f);            // and rests within a few seconds
    w.run_for(1.0f);
    EXPECT_EQ(w.events_seen.stops, 1);
    EXPECT_TRUE(w.visual().anim->is_in_state("Idle"));

    w.Throw({0.5f, 0.0f});
    ASSERT_TRUE(w.RunUntilStop(8.0f));
    EXPECT_EQ(w.events_seen.stops, 2);
}

TEST(ShovelBotCharges, LastChargeShowsSmokeAndDeathAndAFurtherThrowReportsMinusOne) {
    RobotWorld w;
    w.settings.maxThrowAttempts = 2;
    ShovelBot& bot = w.Spawn();
    w.Throw({0.0f, 0.3f});
    ASSERT_TRUE(w.RunUntilStop());
    EXPECT_FALSE(w.visual().smokeFX->is_playing());
    w.Throw({0.0f, 0.3f});
    EXPECT_EQ(w.events_seen.charges.back(), std::make_pair(0, false));
    EXPECT_TRUE(w.visual().smokeFX->is_playing());
    EXPECT_TRUE(w.visual()._isDead);
    w.run_for(0.05f);
    EXPECT_TRUE(w.visual().anim->is_in_state("Death"));
    ASSERT_TRUE(w.RunUntilStop());
    EXPECT_FALSE(w.visual().anim->is_trigger_set("idle"));  // the stop asks for no idle
    EXPECT_TRUE(w.visual().anim->is_in_state("Death"));
    EXPECT_FALSE(bot.CanSelect());

    // canMove is still true (the level controller has not checked yet): the aim still arms.
    w.Throw({0.0f, 0.3f});
    EXPECT_EQ(w.events_seen.charges.back(), std::make_pair(-1, false));
}

TEST(ShovelBotCharges, ResetRefillsFreezesForASecondAndClearsTheDeathLook) {
    RobotWorld w;
    w.settings.maxThrowAttempts = 1;
    ShovelBot& bot = w.Spawn();
    w.Throw({0.0f, 0.3f});
    ASSERT_TRUE(w.visual().smokeFX->is_playing());
    bot.transform().set_rotation(eng::euler_degrees(0, 40, 0));
    bot.ResetBot();
    EXPECT_EQ(w.events_seen.resets, 1);
    EXPECT_EQ(bot.currentThrowAttempt, 0);
    EXPECT_FALSE(bot.canMove);
    EXPECT_FALSE(w.assets.AllowCut->get());
    ExpectNear(bot.transform().forward(), {0, 0, 1});
    w.run_for(0.98f);
    EXPECT_FALSE(bot.canMove);
    EXPECT_TRUE(w.visual().smokeFX->is_playing());
    w.run_for(0.05f);
    EXPECT_TRUE(bot.canMove);
    EXPECT_TRUE(w.assets.AllowCut->get());
    EXPECT_FALSE(w.visual().smokeFX->is_playing());
    EXPECT_FALSE(w.visual()._isDead);
}

// A battery pick-up: a trigger tagged "Battery", with one or two colliders.
eng::GameObject& AddBattery(RobotWorld& w, eng::Vec3 at, int colliders) {
    auto& o = w.world.scene().create("battery");
    o.set_tag("Battery");
    o.transform().set_position(at);
    for (int i = 0; i < colliders; ++i) {
        auto& c = o.add_component<eng::CircleCollider>();
        c.set_radius(0.4f + 0.1f * static_cast<float>(i));
        c.set_is_trigger(true);
    }
    return o;
}

TEST(ShovelBotCharges, BatteryGivesOneChargeBackOnlyWhenOneWasSpent) {
    for (int colliders : {1, 2}) {
        RobotWorld w;
        ShovelBot& bot = w.Spawn();
        eng::Ref<eng::GameObject> untouched = &AddBattery(w, {0, 0, 0.5f}, 1);  // under the robot
        w.run_for(0.1f);
        EXPECT_TRUE(untouched);  // nothing spent: left where it is
        EXPECT_TRUE(w.events_seen.charges.empty());
        w.world.scene().destroy(*untouched);

        w.Throw({0.0f, 0.2f});
        ASSERT_TRUE(w.RunUntilStop());
        eng::Vec3 p = bot.transform().position();
        eng::Ref<eng::GameObject> battery = &AddBattery(w, p + eng::Vec3(0, 0, 8), colliders);
        w.Throw({0.0f, 1.0f});
        w.run_for(1.5f);
        EXPECT_FALSE(battery);  // used up
        EXPECT_EQ(w.events_seen.charges,
                  (std::vector<std::pair<int, bool>>{{5, false}, {4, false}, {5, true}}));
        EXPECT_EQ(bot.currentThrowAttempt, 1);
        auto& fx = *w.visual().pickBatteryFX;
        EXPECT_GT(fx.emitted_total(), 0u);
        EXPECT_EQ(fx.transform().parent(), nullptr);  // left behind where the battery was
        // ... but not for ever: it goes with the robot (a level's end), or it piles up.
        eng::Ref<eng::GameObject> left = &fx.game_object();
        w.world.scene().destroy(bot.game_object());
        w.run_for(0.05f);
        EXPECT_FALSE(left);
    }
}

TEST(ShovelBotCharges, RechargeAfterTheLastChargeClearsTheDeathLook) {
    RobotWorld w;
    w.settings.maxThrowAttempts = 1;
    ShovelBot& bot = w.Spawn();
    AddBattery(w, {0, 0, 6}, 1);
    w.Throw({0.0f, 1.0f});
    w.run_for(1.0f);
    EXPECT_EQ(w.events_seen.charges, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    EXPECT_FALSE(w.visual().smokeFX->is_playing());
    EXPECT_FALSE(w.visual()._isDead);
    EXPECT_FALSE(w.visual().anim->get_bool("death"));
    EXPECT_TRUE(bot.CanSelect());
}

// A slot's snow volume tagged "Snow"; with a Dirt component unless told otherwise.
eng::GameObject& AddSnowVolume(RobotWorld& w, eng::Vec3 at, int volumes, bool with_dirt) {
    auto& o = w.world.scene().create("slotSnow");
    o.set_tag("Snow");
    o.transform().set_position(at);
    for (int i = 0; i < volumes; ++i) {
        auto& c = o.add_component<eng::BoxCollider>();
        c.set_size({3.0f + static_cast<float>(i), 1.0f, 5.5f});
        c.set_is_trigger(true);
    }
    if (with_dirt) o.add_component<Dirt>();
    return o;
}

TEST(ShovelBotSlots, EveryEntryIsListedAndRemovedOnePerExit) {
    RobotWorld w;
    ShovelBot& bot = w.Spawn();
    auto& twice = AddSnowVolume(w, {0, 0, 0}, 2, true);  // two volumes: listed twice
    AddSnowVolume(w, {0, 0, 0}, 1, false);               // no mask: an empty entry
    w.run_for(0.05f);
    ASSERT_EQ(bot._dirts.size(), 3u);
    Dirt* dirt = twice.get_component<Dirt>();
    EXPECT_EQ(std::count(bot._dirts.begin(), bot._dirts.end(), eng::Ref<Dirt>(dirt)), 2);
    EXPECT_EQ(std::count(bot._dirts.begin(), bot._dirts.end(), eng::Ref<Dirt>()), 1);

    w.Throw({0.0f, 1.0f});  // cleans through every entry (the empty one is skipped) and leaves
    w.run_for(1.0f);
    EXPECT_TRUE(bot._dirts.empty());
}

TEST(ShovelBotSlide, PublishesItsCutPointEveryStepAndSpraysOnlyWhereSnowLies) {
    RobotWorld w;
    ShovelBot& bot = w.Spawn();
    bot.transform().set_position({2, 0, -4});
    w.run_for(0.05f);
    // The clip plane point is written even before the first aim.
    ExpectNear(w.assets.cutPosition->get(), {2, -4 + 10.3f, 0});
    w.Throw({0.0f, 1.0f});
    w.run_for(0.2f);
    // Written at the step's start: at most one step's travel behind the robot.
    eng::Vec3 p = bot.transform().position();
    ExpectNear(w.assets.cutPosition->get(), {p.x, p.z + 10.3f, 0}, 24.0f * 0.02f);
    // No snow field at all: nothing to plough, so no spray (the level test sees it cut snow).
    EXPECT_FALSE(bot.IsPloughing());
    EXPECT_FALSE(w.visual().snowFX->is_playing());
    EXPECT_EQ(bot.snowPiecesFXLeft->emitted_total(), 0u);
    ASSERT_TRUE(w.RunUntilStop());
    EXPECT_FALSE(w.visual().snowFX->is_playing());
}

TEST(ShovelBotLifecycle, StartUpAnnouncesChargesAndRequestsNavigationRebuilds) {
    RobotWorld w;
    int rebuilds = 0, cuts = 0;
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().add(&w, nullptr, [&] { ++rebuilds; });
    w.assets.OnBeginCut->add_listener(&w, nullptr, [&] { ++cuts; });
    w.settings.maxThrowAttempts = 4;
    w.Spawn();
    w.run_to(0.09f);
    EXPECT_EQ(cuts, 0);
    EXPECT_FALSE(w.assets.AllowCut->get());
    w.run_to(0.13f);
    EXPECT_EQ(cuts, 1);
    EXPECT_TRUE(w.assets.AllowCut->get());
    EXPECT_TRUE(w.events_seen.init_max.empty());
    w.run_to(0.35f);
    EXPECT_EQ(w.events_seen.init_max, std::vector<int>{4});
    EXPECT_EQ(rebuilds, 1);
    w.run_to(2.35f);
    EXPECT_NEAR(rebuilds, 11, 1);  // every 0.2 s
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().remove_all(&w);
}

TEST(ShovelBotLifecycle, HidingTheVisualOrDestroyingTheRobotTakesTheIndicatorAlong) {
    RobotWorld w;
    ShovelBot& bot = w.Spawn();
    w.script.down(w.now() + 0.001f, {270, 300});
    w.run_for(0.02f);
    w.set_aim({0.0f, 0.5f});
    w.run_for(0.05f);
    eng::Ref<eng::GameObject> pivot = &bot.aimShotVisual->AimPivot()->game_object();
    EXPECT_TRUE(pivot->active_in_hierarchy());
    bot.SetVisualEnabled(false);
    EXPECT_FALSE(bot.currentBotVisual->game_object().active_self());
    EXPECT_FALSE(bot.aimShotVisual->game_object().active_self());
    bot.SetVisualEnabled(true);
    w.world.scene().destroy(bot.game_object());
    w.run_for(0.05f);
    EXPECT_FALSE(pivot);  // detached from the robot, destroyed with it all the same
}

// A robot handed an incomplete set is refused as it is built: one error naming what is missing,
// and a throw at it does nothing at all (it never starts, aims, launches or publishes its cut).
TEST(ShovelBotLifecycle, ARobotMissingAReferenceIsRefusedAtBuildWithOneError) {
    const struct {
        const char* missing;
        void (*drop)(ShovelBotAssets&);
    } cases[] = {
        {"AimDirection", [](ShovelBotAssets& a) { a.AimDirection = nullptr; }},
        {"cutPosition", [](ShovelBotAssets& a) { a.cutPosition = nullptr; }},
        {"snowBrush", [](ShovelBotAssets& a) { a.snowBrush = nullptr; }},
    };
    for (const auto& c : cases) {
        RobotWorld w;
        eng::Variable<eng::Vec2>* aim = w.assets.AimDirection;
        c.drop(w.assets);
        eng::log::Capture cap;
        ShovelBot& bot = w.Spawn();
        ASSERT_EQ(cap.errors().size(), 1u) << c.missing;
        EXPECT_NE(cap.errors()[0].find(std::string("missing references: ") + c.missing),
                  std::string::npos)
            << cap.errors()[0];
        EXPECT_FALSE(bot.enabled());
        w.script.down(w.now() + 0.001f, {270, 300});
        w.run_for(0.02f);
        aim->set({0.0f, 1.0f});
        w.run_for(0.1f);
        w.script.up(w.now() + 0.001f, {270, 300});
        w.run_for(1.0f);
        EXPECT_EQ(w.velocity(), eng::Vec3(0.0f)) << c.missing;
        EXPECT_TRUE(w.events_seen.charges.empty());
        EXPECT_TRUE(w.events_seen.init_max.empty()) << "a refused robot never starts";
        EXPECT_EQ(cap.errors().size(), 1u) << "nothing is reported again";
    }
}

TEST(ShovelBotLifecycle, ChoosesOneOfItsTwoVisuals) {
    for (bool shovel : {true, false}) {
        RobotWorld w;
        w.settings.useShovelbotVisual = shovel;
        ShovelBot& bot = w.Spawn();
        BotVisual* chosen = shovel ? bot.shovelbot.get() : bot.snowplow.get();
        BotVisual* other = shovel ? bot.snowplow.get() : bot.shovelbot.get();
        EXPECT_EQ(bot.currentBotVisual.get(), chosen);
        EXPECT_EQ(bot.aimShotVisual.get(), chosen->AimShotVisual.get());
        EXPECT_TRUE(chosen->game_object().active_self());
        EXPECT_FALSE(other->game_object().active_self());
        EXPECT_TRUE(bot.CheckWiring());
    }
}

}  // namespace
}  // namespace game
