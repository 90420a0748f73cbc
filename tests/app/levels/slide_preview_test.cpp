// The aim's slide preview is a straight line that ends where the robot stops: a free slide at any
// power, and a throw into a wall or a car, where it ends at the robot's first touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

namespace plow {
namespace {

// An open park: the robot in the middle, a queued car standing across its way to the east, the
// park's wall 12 units to the south; the snow and the bay lie out of the way in the north-west.
LevelData OpenPark() {
    auto level = ParseLevel(R"({"name": "Open park", "charges": 3,
      "ground": {"min": [-20, -20], "max": [20, 20]},
      "snow": {"min": [-20, 14], "columns": 3, "rows": 3},
      "robot": {"position": [0, -8]},
      "slots": [{"position": [-16, 17]}],
      "cars": {"start": [10, -8]}})",
                            "open_park.json");
    EXPECT_TRUE(level.ok()) << (level.ok() ? "" : level.error().message());
    return level.value();
}

struct Throw {
    eng::Vec3 shown{0.0f};  // the line's end on the last frame before the release
    int dots = 0;           // and how many dots it had
    float along = 0.0f;     // the largest sideways offset of a dot from the aim's straight line
    eng::Vec3 stopped{0.0f};
    bool touched = false;   // it met a wall, a car or an obstacle on the way
    eng::Vec3 touch{0.0f};  // where it was at the first touch
};

// Drags from the joystick's centre by `drag` pixels (100 is full power) and lets go.
Throw Play(eng::Vec2 drag) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({OpenPark()}, o);
    const eng::Vec2 from(270.0f, 300.0f);
    eng::ScriptedInput script;
    script.down(1.5, from)
        .move(1.65, from + drag * 0.5f)
        .move(1.8, from + drag)
        .up(1.85, from + drag);
    scene.set_input_feed(&script);
    Throw t;
    bool launched = false;
    int bounces = 0;
    scene.feedback().soundPlayed.add(&t, "bounce", [&bounces](const char* cue) {
        if (std::string(cue) == "bounce") ++bounces;
    });
    for (int i = 0; i < 600; ++i) {
        const int before = bounces;
        scene.frame();
        game::LevelController* c = scene.controller();
        game::ShovelBot* bot = c ? c->ShovelBot.get() : nullptr;
        if (!bot) continue;
        if (before == 0 && bounces > 0) t.touch = bot->transform().position();
        if (!launched && bot->currentThrowAttempt == 0) {
            // The line as drawn (the aim's pivot leaves the robot when it starts, so it is
            // looked for in the whole scene).
            for (eng::GameObject* obj : scene.world().scene().objects())
                if (auto* p = obj->get_component<SlidePreview>(); p && p->is_active_and_enabled()) {
                    t.shown = p->EndPoint();
                    t.dots = p->shownDots;
                    const eng::Vec3 start = bot->transform().position();
                    const eng::Vec3 dir = eng::normalized(t.shown - start);
                    t.along = 0.0f;
                    for (int k = 0; k < p->shownDots; ++k) {
                        const eng::Vec3 q = p->dots[k]->transform().position() - start;
                        const eng::Vec3 off = q - dir * glm::dot(q, dir);
                        t.along = std::max(t.along, glm::length(eng::Vec2(off.x, off.z)));
                    }
                }
        } else if (!launched) {
            launched = true;
        } else if (eng::length(bot->rb->velocity()) < 0.01f) {
            break;
        }
    }
    if (game::LevelController* c = scene.controller(); c && c->ShovelBot)
        t.stopped = c->ShovelBot->transform().position();
    t.touched = bounces > 0;
    scene.feedback().soundPlayed.remove(&t, "bounce");
    scene.set_input_feed(nullptr);
    return t;
}

float Flat(eng::Vec3 a, eng::Vec3 b) {
    return glm::length(eng::Vec2(a.x - b.x, a.z - b.z));
}

TEST(SlidePreview, TheStraightLineEndsWhereTheRobotStopsOrFirstTouches) {
    const struct {
        const char* name;
        eng::Vec2 drag;
        bool touches;
    } cases[] = {
        {"open ground, a third of full power", {0.0f, 33.0f}, false},
        {"open ground, half power off to the left", {-30.0f, 40.0f}, false},
        {"a wall ahead: full power into the park's south wall", {0.0f, -100.0f}, true},
        {"a car ahead: full power into the queued car", {100.0f, 0.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Throw t = Play(c.drag);
        ASSERT_GT(t.dots, 1);
        EXPECT_LT(t.along, 0.01f) << "the dots leave the straight line";
        EXPECT_EQ(t.touched, c.touches);
        if (c.touches) {
            // It ends at the first touch (within the frame the touch is heard in); the bounce
            // takes the robot on from there.
            EXPECT_LT(Flat(t.shown, t.touch), 0.6f);
        } else {
            EXPECT_LT(Flat(t.shown, t.stopped), 0.3f);
        }
    }
}

TEST(SlidePreview, ReachAndContactFormulas) {
    EXPECT_FLOAT_EQ(SlidePreview::SlideReach(56.0f, 2.8f), 20.0f);
    EXPECT_EQ(SlidePreview::SlideReach(0.0f, 2.8f), 0.0f);
    EXPECT_TRUE(std::isinf(SlidePreview::SlideReach(5.0f, 0.0f)));
    const eng::Vec3 ahead(0.0f, 0.0f, 1.0f);
    // Head-on a circle of radius 0.6 stops 0.6 short; at 60 degrees off the wall's normal, 1.2.
    EXPECT_FLOAT_EQ(SlidePreview::ContactDistance(5.0f, 0.6f, ahead, {0, 0, -1}), 4.4f);
    EXPECT_NEAR(
        SlidePreview::ContactDistance(5.0f, 0.6f, ahead, {0.0f, 0.0f, -std::cos(eng::kPi / 3.0f)}),
        3.8f, 1e-5f);
    EXPECT_EQ(SlidePreview::ContactDistance(0.3f, 0.6f, ahead, {0, 0, -1}), 0.0f);
}

}  // namespace
}  // namespace plow
