#include "game/snow/clip_shape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/snow/destructible_terrain_manager.h"

namespace game {
namespace {

class TestShape : public ClipShape {
  public:
    float r = 1.2f;
    eng::Vec2 point{0.0f};
    float radius() const override { return r; }
    eng::Vec2 CutPoint() const override { return point; }
};

// Records every clip the manager hands out while it is registered.
class RecordingSubject : public IDestructible {
  public:
    RecordingSubject() { DestructibleTerrainManager::Instance().AddSubject(this); }
    ~RecordingSubject() override { DestructibleTerrainManager::Instance().RemoveSubject(this); }
    float blockBounds() const override { return 0.0f; }
    void ExecuteClip(IClip& clip, ClipType type) override {
        ++clips;
        lastType = type;
        lastVertexCount = clip.GetVertices().size();
        lastBounds = clip.GetBounds();
    }
    int clips = 0;
    ClipType lastType = ClipType::Add;
    std::size_t lastVertexCount = 0;
    ClipBounds lastBounds;
};

float distance(eng::Vec2 a, eng::Vec2 b) {
    return glm::length(a - b);
}
eng::Vec2 to_float(IntPoint p) {
    return VectorEx::ToVector2f(p);
}

TEST(ClipShape, CircleStartsBelowCentreAndRunsClockwise) {
    TestShape s;
    const eng::Vec2 c(3.0f, 4.0f);
    s.Build(c);
    ASSERT_EQ(s.vertices.size(), 10u);
    ASSERT_EQ(s.mesh->vertices.size(), 10u);
    ASSERT_EQ(s.mesh02->vertices.size(), 10u);
    EXPECT_NEAR(s.mesh->vertices[0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(s.mesh->vertices[0].y, 4.0f - 1.2f, 1e-5f);
    // Clockwise: the second point lies left of the first (x decreasing from straight below).
    EXPECT_LT(s.mesh->vertices[1].x, s.mesh->vertices[0].x);
    for (std::size_t i = 0; i < 10; ++i) {
        const eng::Vec3 v = s.mesh->vertices[i];
        EXPECT_NEAR(distance({v.x, v.y}, c), 1.2f, 1e-5f);
        EXPECT_NEAR(glm::length(s.mesh->normals[i]), 1.0f, 1e-5f);
        EXPECT_NEAR(distance({s.mesh02->vertices[i].x, s.mesh02->vertices[i].y}, c), 1.3f, 1e-5f);
        // The cutting polygon is the wider outline, in integer units.
        EXPECT_NEAR(distance(to_float(s.vertices[i]), c), 1.3f, 2e-5f);
    }
    EXPECT_EQ(s.mesh->triangles.size(), 3u * 8u);
    EXPECT_TRUE(s.mesh->dynamic);
}

TEST(ClipShape, CapsuleHasTwoArcsAroundItsEnds) {
    struct Case {
        int n;
        std::size_t rear;  // points around begin
    };
    for (const Case c : {Case{10, 6}, Case{9, 5}, Case{12, 7}}) {
        SCOPED_TRACE(c.n);
        TestShape s;
        s.segmentCount = c.n;
        const eng::Vec2 begin(0.0f, 0.0f), end(4.0f, 0.0f);
        s.Build(begin, end);
        ASSERT_EQ(s.vertices.size(), static_cast<std::size_t>(c.n + 2));
        ASSERT_EQ(s.mesh->vertices.size(), static_cast<std::size_t>(c.n + 2));
        for (std::size_t i = 0; i < s.mesh->vertices.size(); ++i) {
            const eng::Vec2 p(s.mesh->vertices[i].x, s.mesh->vertices[i].y);
            EXPECT_NEAR(distance(p, i < c.rear ? begin : end), 1.2f, 1e-5f) << i;
            EXPECT_NEAR(distance(to_float(s.vertices[i]), i < c.rear ? begin : end), 1.3f, 2e-5f)
                << i;
        }
        // Moving toward +x: the first point is on the right of the motion (below), the rear arc
        // lies behind begin.
        EXPECT_NEAR(s.mesh->vertices[0].y, -1.2f, 1e-5f);
        EXPECT_LT(s.mesh->vertices[c.rear / 2].x, 0.0f);
        // Even n: a convex clockwise outline, fully triangulated.
        if (c.n % 2 == 0) {
            EXPECT_EQ(s.mesh->triangles.size(), 3u * static_cast<std::size_t>(c.n));
        }
    }
}

TEST(ClipShape, TouchLineSignFollowsDirection) {
    // Straight toward +x: dx / dy is +infinity, so phi = -angle = 0; toward -x: phi = angle = 180.
    const TouchLineOverlapCheck east({0, 0}, {2, 0});
    const TouchLineOverlapCheck west({0, 0}, {-2, 0});
    EXPECT_FLOAT_EQ(east.angle, 0.0f);
    EXPECT_FLOAT_EQ(west.angle, 180.0f);
    EXPECT_NEAR(east.dividend, std::cos(45.0f * eng::kDeg2Rad) * 0.71428573f, 1e-6f);
    EXPECT_NEAR(west.dividend, std::fabs(std::cos(225.0f * eng::kDeg2Rad)) * 0.71428573f, 1e-6f);
    // Up and to the left: dx / dy < 0, phi = angle = 135, cos(180) = -1.
    const TouchLineOverlapCheck northWest({0, 0}, {-1, 1});
    EXPECT_FLOAT_EQ(northWest.angle, 135.0f);
    EXPECT_NEAR(northWest.dividend, 0.71428573f, 1e-6f);
    // Up and to the right: phi = -45, cos(0) = 1.
    EXPECT_NEAR(TouchLineOverlapCheck({0, 0}, {1, 1}).dividend, 0.71428573f, 1e-6f);
    EXPECT_FLOAT_EQ(east.GetDistance({5, -3}), 3.0f);
}

TEST(ClipShape, ZeroLengthCapsuleIsAFiniteCircle) {
    TestShape s;
    const eng::Vec2 p(1.0f, 1.0f);
    s.Build(p, p);
    ASSERT_EQ(s.vertices.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_TRUE(std::isfinite(s.mesh->vertices[i].x) && std::isfinite(s.mesh->vertices[i].y));
        EXPECT_NEAR(distance(to_float(s.vertices[i]), p), 1.3f, 2e-5f);
    }
    EXPECT_TRUE(std::isfinite(s.touchLine.dividend));
    s.clipPhase = ClipPhase::Moving;
    s.previousTouchPoint = s.currentTouchPoint = p;
    EXPECT_TRUE(s.CheckBlockOverlapping({1.5f, 1.5f}, 2.0f));
}

TEST(ClipShape, BoundsAndBlockTestFollowThePhase) {
    TestShape s;
    s.r = 1.0f;
    s.currentTouchPoint = {5.0f, 5.0f};
    s.previousTouchPoint = {2.0f, 6.0f};

    s.clipPhase = ClipPhase::Stop;
    EXPECT_EQ(s.GetBounds().lowerPoint, eng::Vec2(0.0f));
    EXPECT_EQ(s.GetBounds().upperPoint, eng::Vec2(0.0f));
    EXPECT_FALSE(s.CheckBlockOverlapping({5.0f, 5.0f}, 2.0f));

    s.clipPhase = ClipPhase::Begin;
    EXPECT_EQ(s.GetBounds().lowerPoint, eng::Vec2(4.0f, 4.0f));
    EXPECT_EQ(s.GetBounds().upperPoint, eng::Vec2(6.0f, 6.0f));
    // Box test: |d| - r - size/2 must be strictly negative on both axes.
    EXPECT_TRUE(s.CheckBlockOverlapping({6.9f, 5.0f}, 2.0f));
    EXPECT_FALSE(s.CheckBlockOverlapping({7.0f, 5.0f}, 2.0f));
    EXPECT_FALSE(s.CheckBlockOverlapping({6.9f, 7.0f}, 2.0f));

    s.clipPhase = ClipPhase::Moving;
    EXPECT_EQ(s.GetBounds().lowerPoint, eng::Vec2(1.0f, 4.0f));
    EXPECT_EQ(s.GetBounds().upperPoint, eng::Vec2(6.0f, 7.0f));
    s.Build(s.previousTouchPoint, s.currentTouchPoint);
    EXPECT_TRUE(s.CheckBlockOverlapping({3.5f, 5.5f}, 0.1f));  // on the segment
    const float reach = 1.0f + 0.5f / s.touchLine.dividend;    // r + size / dividend
    const eng::Vec2 normal(s.touchLine.a, s.touchLine.b);
    EXPECT_TRUE(s.CheckBlockOverlapping(eng::Vec2(3.5f, 5.5f) + normal * (reach - 0.01f), 0.5f));
    EXPECT_FALSE(s.CheckBlockOverlapping(eng::Vec2(3.5f, 5.5f) + normal * (reach + 0.01f), 0.5f));
}

TEST(ClipShape, PhasesDecideWhenToClip) {
    RecordingSubject subject;
    TestShape s;
    s.point = {1.0f, 1.0f};

    s.UpdateTouch();  // Stop
    EXPECT_EQ(subject.clips, 0);

    s.clipPhase = ClipPhase::Begin;
    for (int frame = 0; frame < 3; ++frame) s.UpdateTouch();
    EXPECT_EQ(subject.clips, 3) << "the circle is cut every frame of Begin";
    EXPECT_EQ(subject.lastVertexCount, 10u);
    EXPECT_EQ(subject.lastType, ClipType::Sub);

    s.clipPhase = ClipPhase::Moving;
    for (int frame = 0; frame < 5; ++frame) s.UpdateTouch();
    EXPECT_EQ(subject.clips, 3) << "standing still clips nothing";

    // Creeping 0.03 per frame: the moves add up and one capsule is cut once past 0.1.
    for (int frame = 1; frame <= 4; ++frame) {
        s.point.x = 1.0f + 0.03f * static_cast<float>(frame);
        s.UpdateTouch();
    }
    EXPECT_EQ(subject.clips, 4);
    EXPECT_EQ(subject.lastVertexCount, 12u);
    EXPECT_FLOAT_EQ(subject.lastBounds.lowerPoint.x, 1.0f - 1.2f);
    EXPECT_FLOAT_EQ(subject.lastBounds.upperPoint.x, s.point.x + 1.2f);
    EXPECT_EQ(s.previousTouchPoint, s.point);

    s.clipType = ClipType::Add;
    s.point.x += 1.0f;
    s.UpdateTouch();
    EXPECT_EQ(subject.clips, 5);
    EXPECT_EQ(subject.lastType, ClipType::Add);
}

TEST(DestructibleTerrainManager, ClipSkipsEmptyEntriesAndToleratesLeaving) {
    auto& manager = DestructibleTerrainManager::Instance();
    const std::size_t before = manager.subjectList().size();
    RecordingSubject first;
    manager.AddSubject(nullptr);
    // A subject that leaves the list while it is being cut.
    struct Leaving : RecordingSubject {
        void ExecuteClip(IClip& clip, ClipType type) override {
            RecordingSubject::ExecuteClip(clip, type);
            DestructibleTerrainManager::Instance().RemoveSubject(this);
        }
    } leaving;
    RecordingSubject last;
    TestShape s;
    manager.Clip(s, ClipType::Sub);
    EXPECT_EQ(first.clips, 1);
    EXPECT_EQ(leaving.clips, 1);
    // The list shifted under the pass, so the entry after the leaver is skipped this time.
    EXPECT_EQ(last.clips, 0);
    manager.Clip(s, ClipType::Sub);
    EXPECT_EQ(leaving.clips, 1);
    EXPECT_EQ(last.clips, 1);
    manager.RemoveSubject(nullptr);
    EXPECT_EQ(manager.subjectList().size(), before + 2);
}

TEST(DestructibleTerrainManager, RemoveSubjectRemovesFirstOccurrenceOnly) {
    auto& manager = DestructibleTerrainManager::Instance();
    RecordingSubject s;  // listed once by its constructor
    manager.AddSubject(&s);
    TestShape shape;
    manager.Clip(shape, ClipType::Sub);
    EXPECT_EQ(s.clips, 2) << "no duplicate check";
    manager.RemoveSubject(&s);
    manager.Clip(shape, ClipType::Sub);
    EXPECT_EQ(s.clips, 3);
}

}  // namespace
}  // namespace game
