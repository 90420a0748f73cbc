// Particle effects, animation controllers and line renderers: the headless components the
// robot's visuals drive.
#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

// With a fixed step, frame counts convert directly to time: 30 frames are half a second.
constexpr float kDt = 1.0f / 60.0f;

TEST(ParticleSystem, PlayStopAndEmitAreIndependent) {
    World world;
    auto& fx = world.scene().create("fx").add_component<ParticleSystem>();
    fx.emission_rate = 60.0f;
    fx.start_lifetime = 0.5f;
    EXPECT_FALSE(fx.is_playing());
    fx.emit(1);  // emitting by hand does not start the effect
    EXPECT_FALSE(fx.is_playing());
    EXPECT_EQ(fx.particle_count(), 1u);

    fx.play();
    world.run_frames(30, kDt);
    EXPECT_TRUE(fx.is_playing());
    // Half a second at 60 particles per second gives about 30; the bound of 29 leaves room for
    // rounding in the summed steps.
    EXPECT_GE(fx.emitted_total(), 29u);
    fx.stop();
    EXPECT_FALSE(fx.is_playing());
    std::size_t after_stop = fx.emitted_total();
    // 40 frames are about 0.67 s, longer than the 0.5 s lifetime, so even a particle emitted just
    // before the stop has expired.
    world.run_frames(40, kDt);
    EXPECT_EQ(fx.emitted_total(), after_stop);
    EXPECT_EQ(fx.particle_count(), 0u);  // the rest lived out their lifetime

    fx.play();
    world.run_frames(5, kDt);
    // Clearing removes the live particles but, unlike stop, leaves the effect running.
    fx.clear();
    EXPECT_EQ(fx.particle_count(), 0u);
    EXPECT_TRUE(fx.is_playing());
}

TEST(ParticleSystem, OneShotEndsAfterItsCycleAndItsLastParticle) {
    World world;
    auto& fx = world.scene().create("fx").add_component<ParticleSystem>();
    fx.looping = false;
    fx.duration = 0.2f;
    fx.burst_count = 5;
    fx.start_lifetime = 0.5f;
    fx.max_particles = 3;
    fx.play();
    // The burst comes out inside play itself, before any frame has run, and three of its five
    // particles fit.
    EXPECT_EQ(fx.particle_count(), 3u);  // the pool never grows past its size
    world.run_frames(20, kDt);
    // At 0.33 s the 0.2 s cycle is over, but the burst's particles live until 0.5 s and keep the
    // effect playing.
    EXPECT_TRUE(fx.is_playing());
    world.run_frames(20, kDt);
    EXPECT_FALSE(fx.is_playing());
}

// An effect only for the eye: still in a world that draws nothing, and from the first drawn
// frame on the same as one that always moves.
TEST(ParticleSystem, OnlyWhenDrawnWaitsForDrawingAndThenMatchesAnEffectThatAlwaysMoves) {
    // Renders nothing: having a renderer attached is what makes the world count as drawn. It is
    // declared before the world and so outlives it.
    struct Drawing : Renderer {
        void render() override {}
    } drawing;
    World world;
    ParticleSystem* fx[2];
    // The flag doubles as the index: fx[0] always moves, fx[1] moves only when drawn.
    for (const bool only : {false, true}) {
        fx[only] = &world.scene().create("fx").add_component<ParticleSystem>();
        fx[only]->emission_rate = 30.0f;
        fx[only]->only_when_drawn = only;
        fx[only]->play();
    }
    world.run_frames(20, kDt);
    EXPECT_GT(fx[0]->emitted_total(), 0u);
    EXPECT_EQ(fx[1]->emitted_total(), 0u);
    EXPECT_TRUE(fx[1]->is_playing());
    fx[0]->stop_and_clear();  // both start over from here
    fx[0]->play();
    // The total may still hold what fx[0] emitted during the undrawn frames, so the loop compares
    // only what was added since the restart.
    const std::size_t before = fx[0]->emitted_total();
    world.set_renderer(&drawing);
    for (int f = 0; f < 40; ++f) {
        world.frame(kDt);
        // Compared after each frame, not just at the end, so a start that is one frame late shows
        // up at once.
        ASSERT_EQ(fx[1]->emitted_total(), fx[0]->emitted_total() - before) << f;
        ASSERT_EQ(fx[1]->particle_count(), fx[0]->particle_count()) << f;
    }
    world.set_renderer(nullptr);
}

std::shared_ptr<AnimatorController> two_state_controller() {
    auto c = std::make_shared<AnimatorController>();
    // Conditions refer to parameters, and transitions to states, by position in these lists: 0 is
    // "go" and "Rest", 1 is "hold" and "Run".
    c->parameters = {{"go", AnimatorController::ParamType::Trigger},
                     {"hold", AnimatorController::ParamType::Bool}};
    c->states = {{"Rest"}, {"Run"}};
    using Mode = AnimatorController::Condition::Mode;
    c->transitions.push_back({0, 1, {{0, Mode::If}}});
    // Going back needs both "hold" to be false and 0.5 s spent in Run.
    c->transitions.push_back({1, 0, {{1, Mode::IfNot}}, 0.5f});
    return c;
}

TEST(Animator, TriggersFireAtTheNextUpdateAndStaySetUntilUsed) {
    World world;
    auto& anim = world.scene().create("a").add_component<Animator>();
    anim.set_controller(two_state_controller());
    anim.set_bool("hold", true);
    anim.set_trigger("go");
    EXPECT_TRUE(anim.is_in_state("Rest"));  // nothing happens before the update
    world.frame(kDt);
    EXPECT_TRUE(anim.is_in_state("Run"));
    EXPECT_FALSE(anim.is_trigger_set("go"));

    anim.set_trigger("go");  // no transition from Run uses it: it waits
    world.run_frames(5, kDt);
    EXPECT_TRUE(anim.is_trigger_set("go"));
    anim.set_bool("hold", false);
    // 5 + 20 frames in Run make about 0.42 s; the 10 more allowed below reach past 0.5 s.
    world.run_frames(20, kDt);  // exit time 0.5 s not reached yet
    EXPECT_TRUE(anim.is_in_state("Run"));
    // Rest can be seen here although "go" is already waiting, because one update takes at most one
    // of these transitions.
    EXPECT_TRUE(world.run_until([&] { return anim.is_in_state("Rest"); }, kDt, 10));
    world.frame(kDt);
    EXPECT_TRUE(anim.is_in_state("Run"));  // the waiting trigger is used now
    // Rest to Run, back to Rest, and to Run again.
    EXPECT_EQ(anim.transition_count(), 3);
    // Unknown names are tolerated: the set does nothing harmful and the read gives false.
    anim.set_trigger("no such parameter");
    EXPECT_FALSE(anim.get_bool("no such parameter"));
}

TEST(Animator, AnyStateTransitionsReenterOnlyWhenAllowed) {
    auto c = two_state_controller();
    using Mode = AnimatorController::Condition::Mode;
    c->transitions.clear();
    c->transitions.push_back({AnimatorController::Transition::kAnyState, 1, {{0, Mode::If}}});
    Animator anim;  // driven by hand, without a scene
    anim.set_controller(c);
    anim.set_trigger("go");
    anim.update(kDt);
    anim.set_trigger("go");
    // Run is already the current state, so the transition is refused, and a refused transition
    // leaves its trigger set.
    anim.update(kDt);
    EXPECT_EQ(anim.transition_count(), 1);
    EXPECT_TRUE(anim.is_trigger_set("go"));

    // The animator shares the controller rather than copying it, so this edit takes effect at the
    // next update. The trigger left from before then fires without being set again.
    c->transitions[0].can_transition_to_self = true;
    anim.update(kDt);
    EXPECT_EQ(anim.transition_count(), 2);
    EXPECT_FALSE(anim.is_trigger_set("go"));
}

TEST(Animator, AStateThatDropsTriggersForgetsRequestsMadeBeforeOrWhileInIt) {
    auto c = std::make_shared<AnimatorController>();
    using Mode = AnimatorController::Condition::Mode;
    c->parameters = {{"go", AnimatorController::ParamType::Trigger},
                     {"down", AnimatorController::ParamType::Bool}};
    // The last flag on "Down" makes that state drop pending triggers.
    c->states = {{"Rest"}, {"Run"}, {"Down", 1.0f, false, true}};
    c->transitions.push_back({AnimatorController::Transition::kAnyState, 2, {{1, Mode::If}}});
    c->transitions.push_back({2, 0, {{1, Mode::IfNot}}});
    c->transitions.push_back({0, 1, {{0, Mode::If}}});
    Animator anim;
    anim.set_controller(c);
    anim.set_trigger("go");
    anim.set_bool("down", true);
    // Both Rest to Run and any state to Down are ready in this update, and Down has to win.
    anim.update(kDt);
    EXPECT_TRUE(anim.is_in_state("Down"));
    EXPECT_FALSE(anim.is_trigger_set("go"));  // dropped on entry
    anim.set_trigger("go");
    anim.set_bool("down", false);
    anim.update(kDt);
    EXPECT_TRUE(anim.is_in_state("Rest"));
    // The previous update was spent on leaving Down. Only this one could take Rest to Run, so it
    // is the one that shows whether "go" survived.
    anim.update(kDt);
    EXPECT_TRUE(anim.is_in_state("Rest"));  // the request made while down is gone
}

TEST(LineRenderer, PointsResizeAndIgnoreOutOfRangeIndices) {
    LineRenderer line;
    line.set_position_count(3);
    line.set_position(1, {1, 2, 3});
    // With three points the valid indices are 0 to 2; writes on either side are dropped and do not
    // grow the line.
    line.set_position(3, {9, 9, 9});
    line.set_position(-1, {9, 9, 9});
    ASSERT_EQ(line.position_count(), 3);
    EXPECT_EQ(line.get_position(1), Vec3(1, 2, 3));
    // Reading out of range gives the zero vector.
    EXPECT_EQ(line.get_position(7), Vec3(0));
    // A negative count is treated as zero.
    line.set_position_count(-2);
    EXPECT_EQ(line.position_count(), 0);
}

}  // namespace
}  // namespace eng
