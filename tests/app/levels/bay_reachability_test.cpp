// A bay reads clean only when its car can reach it: the robot is led along given paths through a
// snowed-in bay, and afterwards the slot's clean report and its reachability query must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/dirt.h"

namespace plow {
namespace {

using eng::Vec2;

// An open park with a block of snow in the middle (or against the east wall) around one bay;
// the car waits on open ground to the south, so only the snow at the bay decides its path.
LevelData CutBayLevel(Vec2 bay, Vec2 snowMin, int columns) {
    const std::string text = R"({"name": "Cut bay", "charges": 3,
      "ground": {"min": [-14, -20], "max": [14, 14]},
      "snow": {"min": [)" + std::to_string(snowMin.x) +
                             ", " + std::to_string(snowMin.y) + R"(], "columns": )" +
                             std::to_string(columns) + R"(, "rows": 6},
      "robot": {"position": [0, -12]},
      "slots": [{"position": [)" +
                             std::to_string(bay.x) + ", " + std::to_string(bay.y) + R"(]}],
      "cars": {"start": [0, -16]}})";
    auto r = ParseLevel(text, "cut_bay.json");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.value();
}

struct Outcome {
    bool cleaned = false;
    bool reachable = false;
    float percentage = 0.0f;
    float materialReachable = -1.0f;  // what the bay's material tells a renderer
};

// Leads the robot along `path` at a steady speed (as a slide would carry it), lets it stop, and
// reads the slot once its own query has landed.
Outcome CutAndAsk(const LevelData& level, const std::vector<Vec2>& path) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({level}, o);
    eng::World& w = scene.world();
    // The robot may cut once its start-up freeze is over.
    w.run_frames(120, MainScene::kFrameTime);
    game::LevelController* c = scene.controller();
    EXPECT_TRUE(c && c->ShovelBot && c->ShovelBot->canMove);
    if (!c || !c->ShovelBot) return {};
    game::ShovelBot& bot = *c->ShovelBot;
    bot.beginPlay = true;  // as after the first aim
    const float speed = 8.0f, step = speed * MainScene::kFrameTime;
    bot.transform().set_position({path[0].x, 0.0f, path[0].y});
    w.frame(MainScene::kFrameTime);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec2 a = path[i - 1], b = path[i];
        const float length = glm::distance(a, b);
        const Vec2 dir = (b - a) / length;
        for (float s = step; s < length + step; s += step) {
            const Vec2 p = a + dir * std::min(s, length);
            bot.transform().set_position({p.x, 0.0f, p.y});
            bot.rb->set_velocity({dir.x * speed, 0.0f, dir.y * speed});
            w.frame(MainScene::kFrameTime);
        }
    }
    bot.rb->set_velocity(eng::Vec3(0.0f));
    w.run_frames(90, MainScene::kFrameTime);  // the stop, the navigation build, the queries
    game::ParkingSlot& slot = *c->ParkingSlots[0];
    slot.CanBeReached();
    w.run_frames(12, MainScene::kFrameTime);
    return {slot.isCleaned, slot.isReachable, slot.dirt->cleanPercentage,
            slot.dirt->material->get_float(game::ParkingSlot::kReachableProperty, -1.0f)};
}

TEST(BayReachability, CleanAndReachableAgreeForEveryCut) {
    const LevelData middle = CutBayLevel({0, 0}, {-6, -6}, 6);
    // The bay against the east wall (x = 14), in a field that reaches the wall.
    const LevelData byWall = CutBayLevel({12.5f, 0}, {2, -6}, 6);
    const float d = std::sqrt(0.5f);
    // Two-pass paths go round outside the field (it covers [-6, 6] on both axes), so the way
    // from one pass to the next cuts nothing.
    struct Case {
        const char* name;
        const LevelData* level;
        std::vector<Vec2> path;
        bool clean;
    } cases[] = {
        {"centre pass", &middle, {{0, -10}, {0, 10}}, true},
        {"across the centre", &middle, {{-10, 0}, {10, 0}}, true},
        {"0.5 off centre", &middle, {{0.5f, -10}, {0.5f, 10}}, true},
        {"1.0 off centre", &middle, {{1.0f, -10}, {1.0f, 10}}, false},
        {"across, 1.0 off centre", &middle, {{-10, 1.0f}, {10, 1.0f}}, false},
        {"1.5 off centre", &middle, {{1.5f, -10}, {1.5f, 10}}, false},
        {"diagonal through the centre", &middle, {{-8, -8}, {8, 8}}, true},
        {"diagonal 1.5 off",
         &middle,
         {Vec2(-8, -8) + Vec2(-d, d) * 1.5f, Vec2(8, 8) + Vec2(-d, d) * 1.5f},
         false},
        {"down the bay along the wall", &byWall, {{12.5f, -10}, {12.5f, 10}}, true},
        {"two passes leaving a far corner piece",
         &middle,
         {{-0.4f, -10}, {-0.4f, 10}, {-11, 10}, {-11, -0.4f}, {10, -0.4f}},
         true},
        {"two passes leaving a corner piece at the entry",
         &middle,
         {{-1.2f, -10}, {-1.2f, 10}, {-11, 10}, {-11, -1.2f}, {10, -1.2f}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = CutAndAsk(*c.level, c.path);
        EXPECT_EQ(r.cleaned, c.clean) << r.percentage << " %";
        EXPECT_EQ(r.reachable, r.cleaned) << "clean and reachable disagree";
        EXPECT_EQ(r.materialReachable, r.reachable ? 1.0f : 0.0f);
    }
}

}  // namespace
}  // namespace plow
