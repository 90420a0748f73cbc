// The clip shapes as scene components: the start sequence, per-frame cutting of a real field
// through the terrain manager, the toll booth variant and the placeholder shape.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "game/snow/placed_circle_clipper.h"
#include "game/snow/runtime_circle_clipper.h"
#include "game/snow/toll_booth_clipper.h"
#include "game/snow/touch_utility.h"
#include "tests/game/snow/field/snow_scene.h"

namespace game {
namespace {

using testing::SnowScene;

constexpr float kFrame = 1.0f / 60.0f;

struct RobotShape {
    explicit RobotShape(SnowScene& s) {
        eng::GameObject& o = s.world.scene().create("Robot");
        clipper = &o.add_component<RuntimeCircleClipper>();
        clipper->diameter = &diameter;
        clipper->cutPosition = &cutPosition;
    }
    void MoveTo(eng::Vec2 p) { cutPosition.set({p.x, p.y, 0.0f}); }
    eng::Variable<float> diameter{"diameter", 1.0f};
    eng::Variable<eng::Vec3> cutPosition{"cutPosition", eng::Vec3(0.0f)};
    RuntimeCircleClipper* clipper = nullptr;
};

TEST(ClipShapes, StartSequenceGoesFromBeginToMoving) {
    SnowScene s;
    RobotShape robot(s);
    EXPECT_EQ(robot.clipper->clipPhase, ClipPhase::Stop);
    robot.clipper->StartClip();
    EXPECT_EQ(robot.clipper->clipPhase, ClipPhase::Begin);
    s.world.run_frames(3, kFrame);
    EXPECT_EQ(robot.clipper->clipPhase, ClipPhase::Begin);
    s.world.run_frames(5, kFrame);
    EXPECT_EQ(robot.clipper->clipPhase, ClipPhase::Moving);
    robot.clipper->StopClip();
    EXPECT_EQ(robot.clipper->clipPhase, ClipPhase::Stop);

    // A stop during the wait does not cancel it.
    robot.clipper->StartClip();
    s.world.run_frames(2, kFrame);
    robot.clipper->StopClip();
    s.world.run_frames(8, kFrame);
    EXPECT_EQ(robot.clipper->clipPhase, ClipPhase::Moving);
}

TEST(ClipShapes, RobotShapeCutsTheFieldAsItMoves) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    RobotShape robot(s);
    robot.MoveTo({13.0f, 23.0f});  // field (3, 3)
    robot.clipper->StartClip();
    s.world.run_frames(2, kFrame);
    // A circle of radius 0.5 + 0.1 with 10 points: the regular decagon's area.
    const double decagon = 0.5 * 10 * 0.6 * 0.6 * std::sin(2 * eng::kPi / 10);
    EXPECT_NEAR(s.SnowArea(trunk), 48.0 - decagon, 1e-3);
    s.world.run_frames(10, kFrame);
    ASSERT_EQ(robot.clipper->clipPhase, ClipPhase::Moving);
    const double afterCircle = s.SnowArea(trunk);

    // Sweep 4.5 units toward +x, mostly in steps of 0.05 that only cut once they add up past 0.1:
    // the capsules carve a band as wide as the clip polygon (1.2).
    for (int i = 1; i <= 80; ++i) {
        robot.MoveTo({13.0f + 0.05f * static_cast<float>(i), 23.0f});
        s.world.frame(kFrame);
    }
    robot.MoveTo({17.5f, 23.0f});
    s.world.frame(kFrame);
    EXPECT_EQ(robot.clipper->previousTouchPoint, eng::Vec2(17.5f, 23.0f));
    EXPECT_NEAR(afterCircle - s.SnowArea(trunk), 4.5 * 1.2, 0.25);
    // The walls follow the polygons.
    std::size_t points = 0;
    for (const DestructibleBlock& b : trunk.grid.blocks)
        for (const Polygon& p : b.polygons) points += p.size();
    EXPECT_EQ(trunk.grid.VertexCount(), 2 * points);

    // Standing still cuts nothing more.
    const double still = s.SnowArea(trunk);
    const std::uint64_t version = trunk.grid.edgeMesh->version();
    s.world.run_frames(5, kFrame);
    EXPECT_EQ(s.SnowArea(trunk), still);
    EXPECT_EQ(trunk.grid.edgeMesh->version(), version);
}

TEST(ClipShapes, ZeroLengthSweepCutsACircleAtItsPoint) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    RobotShape robot(s);
    const eng::Vec2 p(13.0f, 23.0f);
    robot.clipper->clipPhase = ClipPhase::Moving;
    robot.clipper->previousTouchPoint = robot.clipper->currentTouchPoint = p;
    robot.clipper->Build(p, p);
    robot.clipper->Clip();
    // Both arcs lie on the same circle: the decagon of the circle cut, nothing else.
    const double decagon = 0.5 * 10 * 0.6 * 0.6 * std::sin(2 * eng::kPi / 10);
    EXPECT_NEAR(s.SnowArea(trunk), 48.0 - decagon, 1e-3);
    for (const eng::Vec3& v : trunk.grid.edgeMesh->vertices)
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST(ClipShapes, TollBoothShapeCutsAtTheBoothsPosition) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    eng::GameObject& booth = s.world.scene().create("Booth");
    auto& shape = booth.add_component<TollBoothClipper>();
    shape.diameter = 1.0f;
    shape.cutPosition = {11.0f, 21.0f, 0.0f};
    shape.StartClip();
    s.world.frame(kFrame);
    EXPECT_LT(s.SnowArea(trunk), 48.0);
    EXPECT_FLOAT_EQ(shape.GetBounds().upperPoint.x, 11.5f);
    // The booth switches the shape off when its lane move is over: no frame update, no cut.
    shape.set_enabled(false);
    const double area = s.SnowArea(trunk);
    shape.cutPosition = {15.0f, 21.0f, 0.0f};
    s.world.run_frames(10, kFrame);
    EXPECT_EQ(s.SnowArea(trunk), area);
}

TEST(ClipShapes, PlacedShapeAnswersGeometryButCutsNothing) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    eng::GameObject& o = s.world.scene().create("Placed");
    auto& placed = o.add_component<PlacedCircleClipper>();
    EXPECT_FLOAT_EQ(placed.radius, 0.6f);
    placed.clipPosition = {13.0f, 23.0f};
    EXPECT_FLOAT_EQ(placed.GetBounds().lowerPoint.x, 12.4f);
    EXPECT_FLOAT_EQ(placed.GetBounds().upperPoint.y, 23.6f);
    // Box test around clipPosition: |d| - radius - size / 2 < 0.
    EXPECT_TRUE(placed.CheckBlockOverlapping({14.0f, 23.0f}, 0.9f));
    EXPECT_FALSE(placed.CheckBlockOverlapping({14.0f, 23.0f}, 0.7f));
    Polygon circle;
    placed.GetVertices(circle);
    ASSERT_EQ(circle.size(), 10u);
    EXPECT_EQ(circle[0], IntPoint(1300000, 2240000));

    eng::log::Capture log;
    const IClip& shape = placed;
    EXPECT_TRUE(shape.GetVertices().empty());
    EXPECT_EQ(shape.GetMesh(), nullptr);
    EXPECT_TRUE(shape.GetVertices().empty());
    ASSERT_EQ(log.errors().size(), 1u) << "reported once";
    EXPECT_NE(log.errors()[0].find("not implemented"), std::string::npos);

    placed.Clip();
    // Even handed to the field directly, its empty polygon cuts no snow.
    trunk.ExecuteClip(placed, ClipType::Sub);
    EXPECT_NEAR(s.SnowArea(trunk), 48.0, 1e-9);
}

TEST(ClipShapes, ValidateRejectsShapesWithoutFiniteGeometry) {
    EXPECT_TRUE(ClipShapeBehaviour::Validate(10, 2.4f).ok());
    EXPECT_TRUE(ClipShapeBehaviour::Validate(3, 0.01f).ok());
    EXPECT_EQ(ClipShapeBehaviour::Validate(2, 2.4f).error().field, "segmentCount");
    EXPECT_EQ(ClipShapeBehaviour::Validate(0, 2.4f).error().field, "segmentCount");
    EXPECT_EQ(ClipShapeBehaviour::Validate(-5, 2.4f).error().field, "segmentCount");
    EXPECT_EQ(ClipShapeBehaviour::Validate(10, 0.0f).error().field, "diameter");
    EXPECT_EQ(ClipShapeBehaviour::Validate(10, std::nanf("")).error().field, "diameter");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(TouchUtility, ReadsTheWorldsTouchesWhenThereAreAny) {
    eng::World world;
    EXPECT_EQ(TouchUtility::TouchCount(world), 0) << "no input service";
    EXPECT_EQ(TouchUtility::GetTouch(world, 0).finger_id, 0);

    eng::Input input;
    world.services().set<eng::Input>(&input);
    input.queue_touch(eng::TouchAction::Down, 3, {40.0f, 60.0f});
    input.begin_frame(1.0f / 60.0f);
    ASSERT_EQ(TouchUtility::TouchCount(world), 1);
    EXPECT_EQ(TouchUtility::GetTouch(world, 0).finger_id, 3);
    EXPECT_EQ(TouchUtility::GetTouch(world, 0).position, eng::Vec2(40.0f, 60.0f));
    EXPECT_EQ(TouchUtility::GetTouch(world, 1).position, eng::Vec2(0.0f)) << "out of range";
    EXPECT_EQ(TouchUtility::GetTouch(world, -1).position, eng::Vec2(0.0f));
    world.services().set<eng::Input>(nullptr);
}

}  // namespace
}  // namespace game
