// A bay reads clean once most of it is wiped, and then clears the rest of its own rectangle, so a
// bay that reads clean is open to its car wherever the cut reaches open ground: the robot is led
// along given paths through a snowed-in bay, and afterwards the slot's clean report and its
// reachability query are read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/world/world.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/dirt.h"

namespace plow {
namespace {

using eng::Vec2;

// An open park with a block of snow in the middle (or against the east wall) around one bay;
// the car waits on open ground to the south, so only the snow at the bay decides its path.
LevelData CutBayLevel(Vec2 bay, Vec2 snowMin, int columns, Vec2 robot = {0, -12}) {
    const std::string text = R"({"name": "Cut bay", "charges": 3,
      "ground": {"min": [-14, -20], "max": [14, 14]},
      "snow": {"min": [)" + std::to_string(snowMin.x) +
                             ", " + std::to_string(snowMin.y) + R"(], "columns": )" +
                             std::to_string(columns) + R"(, "rows": 6},
      "robot": {"position": [)" +
                             std::to_string(robot.x) + ", " + std::to_string(robot.y) + R"(]},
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

// Leads the robot along `path` at a steady speed (as a slide would carry it) and halts it.
void Lead(eng::World& w, game::ShovelBot& bot, const std::vector<Vec2>& path) {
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
}

// Leads the robot along `path`, lets it stop, and reads the slot once its own query has landed.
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
    Lead(w, *c->ShovelBot, path);
    w.run_frames(90, MainScene::kFrameTime);  // the stop, the navigation build, the queries
    game::ParkingSlot& slot = *c->ParkingSlots[0];
    slot.CanBeReached();
    w.run_frames(12, MainScene::kFrameTime);
    return {slot.isCleaned, slot.isReachable, slot.dirt->cleanPercentage,
            slot.dirt->material->get_float(game::ParkingSlot::kReachableProperty, -1.0f)};
}

TEST(BayReachability, APassOverMostOfABayLeavesItCleanAndReachable) {
    const LevelData middle = CutBayLevel({0, 0}, {-6, -6}, 6);
    // The bay against the east wall (x = 14), in a field that reaches the wall.
    const LevelData byWall = CutBayLevel({12.5f, 0}, {2, -6}, 6);
    // The robot starting in the snow, on the bay's mouth: a cut that never reaches open ground.
    const LevelData buried = CutBayLevel({0, 0}, {-6, -6}, 6, {0, -2.2f});
    const float d = std::sqrt(0.5f);
    // Paths that leave the field (it covers [-6, 6] on both axes) carve a lane to the open ground
    // the car waits on; two-pass paths go round outside it, so the way between passes cuts nothing.
    struct Case {
        const char* name;
        const LevelData* level;
        std::vector<Vec2> path;
        bool clean;
        bool reachable;
    } cases[] = {
        {"centre pass", &middle, {{0, -10}, {0, 10}}, true, true},
        {"across the centre", &middle, {{-10, 0}, {10, 0}}, true, true},
        {"across, 1.0 off centre", &middle, {{-10, 1.0f}, {10, 1.0f}}, true, true},
        {"0.5 off centre", &middle, {{0.5f, -10}, {0.5f, 10}}, true, true},
        {"1.2 off centre", &middle, {{1.2f, -10}, {1.2f, 10}}, true, true},
        {"1.2 off the other way", &middle, {{-1.2f, 10}, {-1.2f, -10}}, true, true},
        {"2.0 off centre: a third of the bay", &middle, {{2.0f, -10}, {2.0f, 10}}, false, false},
        {"diagonal through the centre", &middle, {{-8, -8}, {8, 8}}, true, true},
        {"diagonal 1.0 off",
         &middle,
         {Vec2(-8, -8) + Vec2(-d, d) * 1.0f, Vec2(8, 8) + Vec2(-d, d) * 1.0f},
         true,
         true},
        {"stopping in the middle after coming in at the mouth",
         &middle,
         {{0.6f, -10}, {0.6f, 0}},
         true,
         true},
        {"only the mouth", &middle, {{0, -10}, {0, -2.4f}}, false, false},
        {"down the bay along the wall", &byWall, {{12.5f, -10}, {12.5f, 10}}, true, true},
        {"two side passes, each too far off alone",
         &middle,
         {{-1.7f, -10}, {-1.7f, 10}, {-11, 10}, {-11, 11}, {1.7f, 11}, {1.7f, -10}},
         true,
         true},
        // Clean, but the cut never leaves the snow: the car still has no way in.
        {"inside the field only", &buried, {{0, -2.2f}, {0, 2.2f}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = CutAndAsk(*c.level, c.path);
        EXPECT_EQ(r.cleaned, c.clean) << r.percentage << " %";
        EXPECT_EQ(r.reachable, c.reachable);
        EXPECT_EQ(r.materialReachable, r.reachable ? 1.0f : 0.0f);
    }
}

// In the window the builds run on a worker that no frame waits for. A slow one (held here: no
// frame start installs anything) still has the build of the freshly cleared bay on its way when
// the robot stops, and past the level's check half a second later: the decision waits for that
// build and the answer read from it, so the bay that shows clean and reachable is also won.
TEST(BayReachability, WithBuildsOnTheWorkerTheStopsDecisionWaitsForTheClearedBaysBuild) {
    MainSceneOptions o;
    o.forceLevel = 0;
    o.navBuildsByNextFrame = false;
    o.navBuildsOnDemand = false;
    MainScene scene({CutBayLevel({0, 0}, {-6, -6}, 6)}, o);
    eng::World& w = scene.world();
    w.run_frames(120, MainScene::kFrameTime);
    game::LevelController* c = scene.controller();
    ASSERT_TRUE(c && c->ShovelBot && c->ShovelBot->canMove);
    auto* nav = w.services().get<eng::NavSystem>();
    ASSERT_NE(nav, nullptr);
    nav->wait_for_builds();
    w.frame(MainScene::kFrameTime);  // the buried park's mesh in place
    bool completed = false;
    static const char kKey = 0;
    game::LevelController::OnCompleteLevel().add(&completed, &kKey, [&] { completed = true; });

    w.remove_frame_start_hook(nav);
    Lead(w, *c->ShovelBot, {{0, -10}, {0, 10}});
    game::ParkingSlot& slot = *c->ParkingSlots[0];
    EXPECT_TRUE(slot.isCleaned);
    w.run_frames(33, MainScene::kFrameTime);  // the stop, and past its check's time
    EXPECT_FALSE(completed);
    EXPECT_FALSE(slot.isReachable);
    nav->wait_for_builds();
    w.add_frame_start_hook(nav);
    w.run_frames(30, MainScene::kFrameTime);
    EXPECT_TRUE(slot.isReachable);
    EXPECT_TRUE(completed)
        << "the stop's check decided on the mesh from before the bay was cleared";
    game::LevelController::OnCompleteLevel().remove(&completed, &kKey);
}

}  // namespace
}  // namespace plow
