// The snow field feeding the cars' navigation: a robot's clip carves a corridor through a snow
// strip that closes off the ground, and once the navigation mesh is rebuilt a path across the
// strip that used to stop at the snow goes through.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/render/mesh_holder.h"
#include "game/parking/local_nav_mesh_builder.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/destructible_terrain_manager.h"
#include "game/snow/runtime_circle_clipper.h"
#include "game/snow/snow_field_layout.h"
#include "tests/game/snow/field/snow_scene.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

eng::MeshPtr ground_quad(float x0, float z0, float x1, float z1) {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    m->triangles = {0, 1, 3, 3, 1, 2};
    return m;
}

struct CorridorScene {
    CorridorScene() {
        nav.attach_to(s.world);
        eng::GameObject& ground = s.world.scene().create("Ground");
        ground.add_component<eng::MeshHolder>(ground_quad(-10, -10, 10, 10));
        ground.add_component<eng::NavMeshSource>();

        // A strip of snow 4 deep across the whole ground: 10 x 2 blocks of 2 from (-10, -2).
        const SnowFieldPlacement place = PlaceSnowField({{-10.0f, -2.0f}, 0.0f, 2.0f, 10, 2, 1.0f});
        trunk = &s.MakeTrunk([&](DestructibleTrunk& t) {
            t.resolutionX = 10;
            t.resolutionY = 2;
            t.transform().set_position(place.trunkPosition);
            t.meshParents->set_position(place.meshParentsPosition);
            t.meshParents->set_rotation(place.meshParentsRotation);
        });
        s.startGameplay.raise();

        eng::GameObject& robot = s.world.scene().create("Robot");
        clipper = &robot.add_component<RuntimeCircleClipper>();
        clipper->diameter = &diameter;
        clipper->cutPosition = &cutPosition;

        builder = &s.world.scene().create("NavBuilder").add_component<LocalNavMeshBuilder>();
        s.world.frame(kFrame);
    }
    eng::NavPathStatus PathAcross() {
        eng::NavPath path;
        nav.calculate_path({0.0f, 0.0f, -7.0f}, {0.0f, 0.0f, 7.0f}, 1u, path);
        return path.status;
    }
    void MoveRobotTo(eng::Vec3 ground) {
        const eng::Vec2 p = ToClipPlane(ground);
        cutPosition.set({p.x, p.y, 0.0f});
    }

    eng::NavSystem nav;  // outlives the world's teardown
    testing::SnowScene s;
    eng::Variable<float> diameter{"diameter", 2.4f};
    eng::Variable<eng::Vec3> cutPosition{"cutPosition", eng::Vec3(0.0f)};
    DestructibleTrunk* trunk = nullptr;
    RuntimeCircleClipper* clipper = nullptr;
    LocalNavMeshBuilder* builder = nullptr;
};

void CutAcross(CorridorScene& c) {
    c.MoveRobotTo({0.0f, 0.0f, -4.0f});
    c.clipper->StartClip();
    c.s.world.run_frames(10, kFrame);
    for (float z = -4.0f; z <= 4.0f; z += 0.2f) {
        c.MoveRobotTo({0.0f, 0.0f, z});
        c.s.world.frame(kFrame);
    }
    c.clipper->StopClip();
}

TEST(SnowCorridor, CutThroughTheSnowCompletesThePathAfterTheRebuild) {
    CorridorScene c;
    ASSERT_EQ(c.PathAcross(), eng::NavPathStatus::Partial)
        << "the snow strip closes off the far side";

    // The robot slides straight across the strip along x = 0, cutting as it goes.
    CutAcross(c);
    EXPECT_NEAR(c.s.SnowArea(*c.trunk), 80.0 - 4.0 * 2.6, 0.3)
        << "a corridor as wide as the clip polygon";
    EXPECT_EQ(c.PathAcross(), eng::NavPathStatus::Partial) << "the mesh has not been rebuilt yet";

    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    ASSERT_TRUE(c.s.world.run_until([&] { return c.builder->hasUpdated; }, kFrame, 120));
    c.s.world.frame(kFrame);
    EXPECT_EQ(c.PathAcross(), eng::NavPathStatus::Complete);
}

// Two worlds side by side in one process: each has its own navigation sources, clip subjects and
// static notifications, so a cut and a rebuild request in one never reach the other.
TEST(SnowCorridor, TwoWorldsSideBySideSeeOnlyTheirOwnSourcesSubjectsAndEvents) {
    CorridorScene a;
    CorridorScene b;
    for (CorridorScene* c : {&a, &b}) {
        EXPECT_EQ(eng::NavMeshSource::enabled_count(c->s.world), 2u);  // its ground and its walls
        EXPECT_EQ(DestructibleTerrainManager::Instance(c->s.world).subjectList().size(), 1u);
        EXPECT_EQ(DestructibleTerrainManager::Instance(c->s.world).subjectList()[0],
                  static_cast<IDestructible*>(c->trunk));
    }
    int stopsA = 0, stopsB = 0;
    a.s.world.make_current();
    ShovelBot::OnShovelBotStop().add(&stopsA, &stopsA, [&] { ++stopsA; });
    b.s.world.make_current();
    ShovelBot::OnShovelBotStop().add(&stopsB, &stopsB, [&] { ++stopsB; });

    CutAcross(a);  // a's frames make a current: the clip reaches a's field only
    EXPECT_NEAR(a.s.SnowArea(*a.trunk), 80.0 - 4.0 * 2.6, 0.3);
    EXPECT_NEAR(b.s.SnowArea(*b.trunk), 80.0, 1e-6);
    ShovelBot::OnShovelBotStop().raise();
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    EXPECT_EQ(stopsA, 1);
    EXPECT_EQ(stopsB, 0);
    EXPECT_FALSE(a.builder->hasUpdated);
    EXPECT_TRUE(b.builder->hasUpdated) << "b was not asked";
    ASSERT_TRUE(a.s.world.run_until([&] { return a.builder->hasUpdated; }, kFrame, 120));
    a.s.world.frame(kFrame);
    b.s.world.run_frames(5, kFrame);
    EXPECT_EQ(a.PathAcross(), eng::NavPathStatus::Complete);
    EXPECT_EQ(b.PathAcross(), eng::NavPathStatus::Partial);

    b.s.world.make_current();
    ShovelBot::OnShovelBotStop().raise();
    EXPECT_EQ(stopsA, 1);
    EXPECT_EQ(stopsB, 1);
    ShovelBot::OnShovelBotStop().remove(&stopsB, &stopsB);
    a.s.world.make_current();
    ShovelBot::OnShovelBotStop().remove(&stopsA, &stopsA);
}

}  // namespace
}  // namespace game
