// The scene side of navigation: source markers feed the builder while enabled, and an agent
// component drives its object over the mesh once the world's frames run.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "tests/engine/nav/nav_test_geometry.h"

namespace {

using eng::Vec3;

// Members are destroyed in reverse order, so the world and its components go first, while the nav
// system they were attached to still exists.
struct NavSceneFixture : ::testing::Test {
    eng::NavSystem nav;  // outlives the world
    eng::World world;
    void SetUp() override { nav.attach_to(world); }

    // Builds an object with a mesh holder and an enabled marker, the pair that collect looks for.
    // The mesh may be null, which gives a marker with nothing to offer.
    eng::GameObject& source(const char* name, eng::MeshPtr mesh) {
        eng::GameObject& o = world.scene().create(name);
        o.add_component<eng::MeshHolder>(std::move(mesh));
        o.add_component<eng::NavMeshSource>();
        return o;
    }
};

TEST_F(NavSceneFixture, MarkersAreCollectedOnlyWhileEnabledWithALiveMesh) {
    eng::GameObject& ground = source("ground", navtest::ground(-5, -5, 5, 5));
    ground.transform().set_position({10, 0, 0});
    eng::GameObject& walls = source("walls", std::make_shared<eng::Mesh>());
    eng::GameObject& bare = world.scene().create("no holder");
    bare.add_component<eng::NavMeshSource>();
    eng::GameObject& empty = source("no mesh", nullptr);
    (void)empty;

    std::vector<eng::NavBuildSource> out{{}, {}, {}};  // stale content is replaced
    eng::NavMeshSource::collect(world, out);
    // Four markers exist but two count: one object has no holder and one holds a null mesh. The
    // walls' mesh has no triangles yet still counts, so being empty does not exclude it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].mesh, ground.get_component<eng::MeshHolder>()->mesh());
    // Transforming the origin leaves just the matrix's translation, here the ground's position.
    EXPECT_EQ(Vec3(out[0].transform * eng::Vec4(0, 0, 0, 1)), Vec3(10, 0, 0));
    EXPECT_EQ(out[0].area, eng::kNavWalkableArea);

    walls.get_component<eng::NavMeshSource>()->set_enabled(false);
    eng::NavMeshSource::collect(world, out);
    EXPECT_EQ(out.size(), 1u);
    walls.get_component<eng::NavMeshSource>()->set_enabled(true);
    // No frame runs between this and the next collect, so a destroyed holder must already be
    // skipped.
    world.scene().destroy(*ground.get_component<eng::MeshHolder>());  // absent at once
    eng::NavMeshSource::collect(world, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mesh, walls.get_component<eng::MeshHolder>()->mesh());

    world.scene().destroy(walls);
    world.frame(0.0f);
    eng::NavMeshSource::collect(world, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(NavSceneFixture, AgentDrivesItsObjectToTheDestination) {
    source("ground", navtest::ground(-15, -20, 15, 20));
    auto data = std::make_shared<eng::NavMeshData>();
    nav.add_data(data);
    std::vector<eng::NavBuildSource> sources;
    eng::NavMeshSource::collect(world, sources);
    // The box is a centre and a size, so it spans -40 to 40 in x and z and covers the whole
    // ground.
    nav.update_now(data, nav.build_settings(0), sources, {{0, 0, 0}, {80, 20, 80}});

    eng::GameObject& car = world.scene().create("car");
    car.transform().set_position({-5, 0, -10});
    eng::NavAgentParams params;
    params.speed = 6.0f;
    params.acceleration = 12.0f;
    auto& agent = car.add_component<eng::NavMeshAgent>(params);
    EXPECT_TRUE(std::isinf(agent.remaining_distance()));

    car.transform().set_position({0, 0, -10});  // placed after creation: the agent follows
    ASSERT_TRUE(agent.set_destination({0, 0, 10}));
    // Straight from z -10 to 10 is 20. From the old place at x -5 it would be about 20.6, outside
    // the tolerance.
    EXPECT_NEAR(agent.remaining_distance(), 20.0f, 0.05f);
    // The 600 steps make ten seconds; 20 units at speed 6 need at least 3.3.
    const bool arrived =
        world.run_until([&] { return agent.remaining_distance() < 0.1f; }, 1.0f / 60.0f, 600);
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(car.transform().position().z, 10.0f, 0.1f);
    EXPECT_NEAR(car.transform().position().x, 0.0f, 0.05f);
    EXPECT_GT(car.transform().forward().z, 0.99f);
}

}  // namespace
