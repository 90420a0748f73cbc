// The aim's slide preview ends where the robot stops: a free slide at any power, and a throw
// into a wall, where it ends at the robot's first touch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/main_scene/feedback_services.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "app/templates/visual_bindings.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/flow/level_controller.h"
#include "game/robot/shovel_bot.h"
#include "game/robot/trajectory.h"

namespace plow {
namespace {

LevelData FirstLevel() {
    auto level = LoadLevelFile("assets/levels/01_first_bay.json");
    EXPECT_TRUE(level.ok()) << (level.ok() ? "" : level.error().message());
    return level.value();
}

struct Throw {
    float shown = 0.0f;    // the preview's reach on the last frame before the release
    float slid = 0.0f;     // how far the robot went from where it was launched
    bool touched = false;  // it met a wall or an obstacle on the way
    float touch = 0.0f;    // how far from the launch it was at the first touch
};

// Drags from the joystick's centre by `drag` pixels (100 is full power) and lets go.
Throw Play(eng::Vec2 drag) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({FirstLevel()}, o);
    const eng::Vec2 from(270.0f, 300.0f);
    eng::ScriptedInput script;
    script.down(1.5, from)
        .move(1.65, from + drag * 0.5f)
        .move(1.8, from + drag)
        .up(1.85, from + drag);
    scene.set_input_feed(&script);
    Throw t;
    eng::Vec3 start(0.0f);
    bool launched = false;
    int bounces = 0;
    scene.feedback().soundPlayed.add(&t, "bounce", [&bounces](const char* cue) {
        if (std::string(cue) == "bounce") ++bounces;
    });
    auto away = [&start](const game::ShovelBot& bot) {
        const eng::Vec3 p = bot.transform().position();
        return eng::length(eng::Vec3(p.x - start.x, 0.0f, p.z - start.z));
    };
    for (int i = 0; i < 600; ++i) {
        const int before = bounces;
        scene.frame();
        game::LevelController* c = scene.controller();
        game::ShovelBot* bot = c ? c->ShovelBot.get() : nullptr;
        if (!bot) continue;
        if (before == 0 && bounces > 0) t.touch = away(*bot);
        if (!launched && bot->currentThrowAttempt == 0) {
            // The arc as drawn, by the live preview (the aim's pivot leaves the robot when it
            // starts, so it is looked for in the whole scene).
            for (eng::GameObject* o : scene.world().scene().objects())
                if (auto* p = o->get_component<TrajectoryPower>(); p && p->is_active_and_enabled())
                    if (game::Trajectory* arc = p->trajectory.get())
                        t.shown = game::Trajectory::TrajectoryDistance(
                            arc->speed, arc->angle * eng::kPi / 180.0f, arc->gravity_magnitude(),
                            0.0f);
            start = bot->transform().position();
        } else if (!launched) {
            launched = true;
        } else if (eng::length(bot->rb->velocity()) < 0.01f) {
            break;
        }
    }
    if (game::LevelController* c = scene.controller(); c && c->ShovelBot)
        t.slid = away(*c->ShovelBot);
    t.touched = bounces > 0;
    scene.feedback().soundPlayed.remove(&t, "bounce");
    scene.set_input_feed(nullptr);
    return t;
}

TEST(SlidePreview, EndsWhereTheRobotStops) {
    const struct {
        const char* name;
        eng::Vec2 drag;
        bool into_a_wall;
    } cases[] = {
        {"a third of full power, straight on", {0.0f, 33.0f}, false},
        {"half power, off to the left", {-30.0f, 40.0f}, false},
        {"full power, sideways into the park's wall", {100.0f, 0.0f}, true},
        {"full power, back into the wall behind", {0.0f, -100.0f}, true},
    };
    for (const auto& c : cases) {
        const Throw t = Play(c.drag);
        ASSERT_GT(t.shown, 1.0f) << c.name;
        EXPECT_EQ(t.touched, c.into_a_wall) << c.name;
        if (c.into_a_wall) {
            // It ends at the first touch (within the frame the touch is heard in); the bounce
            // takes the robot on from there.
            EXPECT_NEAR(t.shown, t.touch, 0.6f) << c.name;
        } else {
            EXPECT_NEAR(t.shown, t.slid, 0.05f * t.slid + 0.2f) << c.name;
        }
    }
}

TEST(SlidePreview, ReachAndContactFormulas) {
    EXPECT_FLOAT_EQ(TrajectoryPower::SlideReach(56.0f, 2.8f), 20.0f);
    EXPECT_EQ(TrajectoryPower::SlideReach(0.0f, 2.8f), 0.0f);
    EXPECT_TRUE(std::isinf(TrajectoryPower::SlideReach(5.0f, 0.0f)));
    const eng::Vec3 ahead(0.0f, 0.0f, 1.0f);
    // Head-on a circle of radius 0.6 stops 0.6 short; at 60 degrees off the wall's normal, 1.2.
    EXPECT_FLOAT_EQ(TrajectoryPower::ContactDistance(5.0f, 0.6f, ahead, {0, 0, -1}), 4.4f);
    EXPECT_NEAR(TrajectoryPower::ContactDistance(5.0f, 0.6f, ahead,
                                                 {0.0f, 0.0f, -std::cos(eng::kPi / 3.0f)}),
                3.8f, 1e-5f);
    EXPECT_EQ(TrajectoryPower::ContactDistance(0.3f, 0.6f, ahead, {0, 0, -1}), 0.0f);
}

}  // namespace
}  // namespace plow
