/*
 * Checks tweens by stepping time by hand and comparing the values that reach the callbacks. The
 * plain tests call update with two steps, scaled time first and real time second; each update
 * passes a value to the tween's setter and, at the end, runs its completion callback. The tests on
 * transforms and on TweenAnimation hand the system to a World instead, and its frames do the
 * stepping. There the system is declared after the world and so destroyed before it, which is why
 * these tests detach it before they return.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_system.h"
#include "engine/world/world.h"

using namespace eng;

// Only the two ends are pinned to values, because OutBack overshoots 1 on its way. Inputs outside
// 0 to 1 must give exactly the result of the nearer end.
TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsOutsideIt) {
    for (Ease e :
         {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
          Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
        EXPECT_NEAR(apply_ease(e, 0.0f), 0.0f, 1e-6f) << static_cast<int>(e);
        EXPECT_NEAR(apply_ease(e, 1.0f), 1.0f, 1e-6f) << static_cast<int>(e);
        EXPECT_EQ(apply_ease(e, -3.0f), apply_ease(e, 0.0f));
        EXPECT_EQ(apply_ease(e, 7.0f), apply_ease(e, 1.0f));
    }
    // The default is out-quad: ahead of linear in the middle.
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    // Out-quad at the middle is 1 - (1 - 0.5)^2 = 0.75, against 0.5 for linear.
    EXPECT_FLOAT_EQ(apply_ease(kDefaultEase, 0.5f), 0.75f);
}

TEST(TweenSystem, WaitsTheDelayThenEasesAndCompletesOnceAtTheEnd) {
    TweenSystem sys;
    std::vector<float> seen;
    int completed = 0;
    TweenId id = sys.value<float>(
        10.0f, 20.0f, {.duration = 1.0f, .delay = 0.5f, .ease = Ease::Linear},
        [&](const float& v) { seen.push_back(v); }, [&] { ++completed; });
    sys.update(0.25f, 0.25f);  // still in the delay
    EXPECT_TRUE(seen.empty());
    // 0.75 s have passed in all; the 0.25 s left over from the delay count towards the run, so the
    // value is 10 + 10 x 0.25 = 12.5.
    sys.update(0.5f, 0.5f);  // 0.25 s into the run
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen.back(), 12.5f);
    sys.update(0.75f, 0.75f);  // past the end: exactly the end value, then completion
    EXPECT_FLOAT_EQ(seen.back(), 20.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(sys.is_active(id));
    // A finished tween must not report completion a second time.
    sys.update(1.0f, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(sys.active_count(), 0u);
}

TEST(TweenSystem, KillStopsWhereItStandsAndCompleteJumpsToTheEnd) {
    TweenSystem sys;
    Color c;
    int completed = 0;
    TweenSettings s{.duration = 2.0f, .ease = Ease::Linear};
    TweenId a = sys.value<Color>(
        Color::black(), Color::white(), s, [&](const Color& v) { c = v; }, [&] { ++completed; });
    sys.update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    // Killed at 1 s of 2 s, the colour stays at half and the completion callback is not run.
    sys.kill(a);
    sys.update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_EQ(completed, 0);

    Vec3 v{0.0f};
    TweenId b = sys.value<Vec3>(
        Vec3(0.0f), Vec3(4.0f, 0.0f, 2.0f), s, [&](const Vec3& x) { v = x; }, [&] { ++completed; });
    // No update is needed: the end value and the completion callback come from this call itself.
    // The count of 1 is all b's, since a was killed.
    sys.complete(b);
    EXPECT_EQ(v, Vec3(4.0f, 0.0f, 2.0f));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(sys.is_active(b));
}

TEST(TweenSystem, ScaledTweensFreezeAtTimeScaleZeroAndRealtimeOnesRunOn) {
    TweenSystem sys;
    float scaled = 0, real = 0;
    sys.value<float>(0.0f, 1.0f, {.duration = 1.0f, .ease = Ease::Linear},
                     [&](const float& v) { scaled = v; });
    sys.value<float>(0.0f, 1.0f, {.duration = 1.0f, .ease = Ease::Linear, .realtime = true},
                     [&](const float& v) { real = v; });
    // A frame at time scale 0: no scaled time passes while half a second of real time does.
    sys.update(0.0f, 0.5f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(real, 0.5f);
}

TEST(TweenSystem, TransformTweensReadTheirStartAfterTheDelayAndDieWithTheObject) {
    World w;
    TweenSystem sys;
    w.set_tweens(&sys);
    GameObject& o = w.scene().create("o");
    o.transform().set_local_position({1, 0, 0});
    bool done = false;
    // The start is read when the delay ends, not here. A start taken now would be z = 0 and give
    // 2.56 at the check below instead of 3.28.
    sys.move_local(o.transform(), {1, 0, 4}, {.duration = 0.5f, .delay = 0.1f},
                   [&] { done = true; });
    o.transform().set_local_position({1, 0, 2});  // moved before the delay ends: the start
    w.run_frames(3, 0.1f);  // 0.2 s of the 0.5 s run, out-quad: 0.64 of the way
    EXPECT_NEAR(o.transform().local_position().z, 2.0f + 2.0f * 0.64f, 1e-4f);
    w.run_frames(5, 0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(o.transform().local_position(), Vec3(1, 0, 4));

    GameObject& p = w.scene().create("p");
    bool p_done = false;
    TweenId id =
        sys.scale_local(p.transform(), Vec3(3.0f), {.duration = 1.0f}, [&] { p_done = true; });
    w.frame(0.1f);
    // The tween ends with its object at once, before another frame could write to a destroyed
    // transform, and its completion is never reported.
    w.scene().destroy(p);
    EXPECT_FALSE(sys.is_active(id));
    w.run_frames(20, 0.1f);
    EXPECT_FALSE(p_done);
    w.set_tweens(nullptr);
}

TEST(TweenSystem, CallbacksMayStartAndKillTweens) {
    TweenSystem sys;
    int chained = 0;
    TweenId second;
    // A zero duration completes on its first update. The second tween is started from inside that
    // update, while the system is still going through its tweens.
    sys.start({.duration = 0.0f}, {}, {},
              [&] { second = sys.start({.duration = 0.0f}, {}, {}, [&] { ++chained; }); });
    sys.update(0.1f, 0.1f);
    EXPECT_EQ(chained, 0);  // started during the update: advanced by the next one
    sys.update(0.1f, 0.1f);
    EXPECT_EQ(chained, 1);

    TweenId victim = sys.start({.duration = 1.0f}, {}, {});
    // The victim has 1 s to run and gets only 0.1 s, so nothing but this kill, made from within a
    // callback, can end it.
    sys.start({.duration = 0.0f}, {}, {}, [&] { sys.kill(victim); });
    sys.update(0.1f, 0.1f);
    EXPECT_FALSE(sys.is_active(victim));
}

TEST(TweenAnimation, PlaysForwardAndBackwardsFromWhereItStands) {
    World w;
    TweenSystem sys;
    // The system is given to the world both as its tweens and as a service; both entries are
    // cleared at the end.
    w.set_tweens(&sys);
    w.services().set(&sys);
    GameObject& bar = w.scene().create("barrier");
    auto& anim = bar.add_component<TweenAnimation>();
    anim.kind = TweenAnimation::Kind::Rotate;
    anim.from = {0, 0, 0};
    anim.to = {0, 0, 90};
    anim.duration = 1.0f;
    anim.ease = Ease::Linear;
    int ends = 0;
    anim.onComplete.add(&anim, &ends, [&] { ++ends; });

    anim.PlayForward();
    w.run_frames(5, 0.1f);
    EXPECT_NEAR(anim.Progress(), 0.5f, 1e-5f);
    EXPECT_NEAR(bar.transform().local_euler_angles().z, 45.0f, 1e-3f);
    // The interrupted forward play reports no end. From 0.5 the way back takes 0.5 s, so it still
    // plays after four frames and is done after six, and that end counts once.
    anim.PlayBackwards();  // half a play back to the start
    w.run_frames(4, 0.1f);
    EXPECT_TRUE(anim.IsPlaying());
    w.run_frames(2, 0.1f);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(anim.Progress(), 0.0f);
    EXPECT_EQ(ends, 1);

    anim.PlayForward();
    // One frame more than 1 s needs, so rounding in the sum of 0.1f steps can't leave the play
    // just short.
    w.run_frames(11, 0.1f);
    EXPECT_EQ(anim.Progress(), 1.0f);
    EXPECT_NEAR(bar.transform().local_euler_angles().z, 90.0f, 1e-3f);
    EXPECT_EQ(ends, 2);
    w.set_tweens(nullptr);
    w.services().set<TweenSystem>(nullptr);
}

namespace eng {
namespace {

// loops counts the extra runs: 0 plays once, 1 plays twice, -1 never ends. Where a run ends at 1 s
// and another follows, a plain repeat already shows the new run's 0, while yoyo shows 1 and then
// turns back, ending at 0 after two runs.
TEST(TweenSystem, RepeatsCountedOrEndlessAndYoyoPlaysBack) {
    struct Case {
        int loops;
        bool yoyo;
        std::vector<float> values;  // after each update of 0.5 s on a 1 s tween from 0 to 1
        int completed;
    } cases[] = {
        {0, false, {0.5f, 1.0f, 1.0f, 1.0f}, 1},
        {1, false, {0.5f, 0.0f, 0.5f, 1.0f}, 1},
        {1, true, {0.5f, 1.0f, 0.5f, 0.0f}, 1},
        {-1, true, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}, 0},
    };
    for (const Case& c : cases) {
        TweenSystem sys;
        // Outside the range 0 to 1, so an update that never reached the setter shows up.
        float v = -1.0f;
        int completed = 0;
        sys.value<float>(
            0.0f, 1.0f, {.duration = 1.0f, .ease = Ease::Linear, .loops = c.loops, .yoyo = c.yoyo},
            [&](const float& x) { v = x; }, [&] { ++completed; });
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            sys.update(0.5f, 0.5f);
            EXPECT_FLOAT_EQ(v, c.values[i])
                << "loops " << c.loops << " yoyo " << c.yoyo << " step " << i;
        }
        EXPECT_EQ(completed, c.completed) << c.loops;
    }
}

}  // namespace
}  // namespace eng
