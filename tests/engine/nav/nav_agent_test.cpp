// The agent's motion along its path: it reaches its destination, reports the remaining
// distance as the scene expects (+inf without a path, to the path's end with one), honours its
// speed and stopping distance, and stands still when there is nothing to walk on.
#include "engine/nav/nav_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/nav_system.h"
#include "tests/engine/nav/nav_test_geometry.h"

namespace {

using eng::NavPathStatus;
using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;

struct NavAgentFixture : ::testing::Test {
    eng::NavSystem nav;
    eng::NavMeshDataPtr data = std::make_shared<eng::NavMeshData>();
    eng::MeshPtr walls = std::make_shared<eng::Mesh>();
    eng::NavAgent agent{&nav};

    void SetUp() override {
        nav.add_data(data);
        agent.params.speed = 6.0f;
        agent.params.acceleration = 12.0f;
        agent.params.radius = 0.9f;
        agent.warp({0, 0, -12});
    }
    void build() {
        const std::vector<eng::NavBuildSource> sources{
            {navtest::ground(-15, -20, 15, 20), eng::Mat4(1.0f), 0}, {walls, eng::Mat4(1.0f), 0}};
        nav.update_now(data, nav.build_settings(0), sources, {{0, 0, 0}, {80, 20, 80}});
    }
    // Steps until the agent is within 0.1 of its path's end (as a car's arrival check asks).
    int drive(int max_frames) {
        for (int i = 0; i < max_frames; ++i) {
            if (agent.remaining_distance() < 0.1f) return i;
            agent.step(kDt);
            EXPECT_LE(glm::length(agent.velocity()), agent.params.speed + 1e-3f);
        }
        return -1;
    }
};

TEST_F(NavAgentFixture, DrivesAroundAWallToItsDestination) {
    navtest::set_strip(*walls, -10, 16, -1, 1, 1.0f);  // open on the left only
    build();
    EXPECT_TRUE(std::isinf(agent.remaining_distance()));  // no path yet

    const Vec3 target(5, 0, 12);
    ASSERT_TRUE(agent.set_destination(target));
    EXPECT_EQ(agent.path_status(), NavPathStatus::Complete);
    const float start = agent.remaining_distance();
    EXPECT_NEAR(start, agent.path().length(), 0.05f);
    EXPECT_GT(start,
              glm::length(target - agent.position()) + 1.0f);  // detour, not through the wall

    agent.step(kDt);
    EXPECT_LT(agent.remaining_distance(), start);
    const int frames = drive(60 * 30);
    ASSERT_GE(frames, 0);
    EXPECT_NEAR(agent.position().x, target.x, 0.1f);
    EXPECT_NEAR(agent.position().z, target.z, 0.1f);
    EXPECT_GT(frames, static_cast<int>(start / 6.0f / kDt));  // no faster than its top speed
    // Facing follows the motion: the last leg runs toward +z and +x.
    const Vec3 forward = agent.rotation() * Vec3(0, 0, 1);
    EXPECT_GT(forward.z + forward.x, 0.0f);

    for (int i = 0; i < 30; ++i) agent.step(kDt);  // comes to rest on the end and stays there
    EXPECT_NEAR(glm::length(agent.position() - agent.path().corners.back()), 0.0f, 1e-3f);
    EXPECT_EQ(glm::length(agent.velocity()), 0.0f);
    EXPECT_NEAR(agent.remaining_distance(), 0.0f, 1e-3f);
}

TEST_F(NavAgentFixture, BlockedDestinationEndsAtThePartialPathsEnd) {
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    build();
    ASSERT_TRUE(agent.set_destination({0, 0, 12}));
    EXPECT_EQ(agent.path_status(), NavPathStatus::Partial);
    ASSERT_GE(drive(60 * 10), 0);
    EXPECT_LT(agent.position().z, -1.0f);  // still on its own side of the snow
}

TEST_F(NavAgentFixture, StopsShortByTheStoppingDistance) {
    build();
    agent.params.stopping_distance = 2.0f;
    ASSERT_TRUE(agent.set_destination({0, 0, 0}));
    for (int i = 0; i < 60 * 10; ++i) agent.step(kDt);
    EXPECT_NEAR(agent.remaining_distance(), 2.0f, 0.05f);
    EXPECT_NEAR(agent.position().z, -2.0f, 0.05f);
}

TEST_F(NavAgentFixture, WithoutAMeshThereIsNoPathAndNoMotion) {
    eng::NavPath path;
    EXPECT_FALSE(agent.calculate_path({0, 0, 5}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_FALSE(agent.set_destination({0, 0, 5}));
    EXPECT_TRUE(std::isinf(agent.remaining_distance()));
    agent.step(kDt);
    EXPECT_EQ(agent.position(), Vec3(0, 0, -12));

    eng::NavAgent detached;  // no system at all
    EXPECT_FALSE(detached.set_destination({1, 0, 1}));
    detached.step(kDt);
    EXPECT_TRUE(std::isinf(detached.remaining_distance()));
}

}  // namespace
