// The rebuild service: results swap in at the frame start, in request order, from the sources
// as they were when requested; removed data is not queried.
#include <gtest/gtest.h>

#include "engine/nav/nav_system.h"
#include "tests/engine/nav/nav_test_geometry.h"

namespace {

using eng::NavPathStatus;
using eng::Vec3;

const eng::Bounds kBox{{0, 0, 0}, {80, 20, 80}};

NavPathStatus status_across(const eng::NavSystem& nav) {
    eng::NavPath path;
    nav.calculate_path({0, 0, -12}, {0, 0, 12}, 1, path);
    return path.status;
}

TEST(NavMeshData, StaleResultsAreDropped) {
    eng::NavMeshData data;
    eng::NavMeshPtr second = std::make_shared<eng::NavMesh>(), first = std::make_shared<eng::NavMesh>();
    eng::NavMeshPtr again = std::make_shared<eng::NavMesh>(), retired;
    const eng::NavMesh* second_raw = second.get();
    EXPECT_TRUE(data.offer(2, second, retired));
    EXPECT_FALSE(data.offer(1, first, retired));   // finished after a newer one: dropped
    EXPECT_FALSE(data.offer(2, again, retired));   // the same request twice
    EXPECT_EQ(&data.mesh(), second_raw);
    EXPECT_EQ(data.applied_sequence(), 2u);
    EXPECT_NE(first, nullptr);  // a dropped result is left with the caller
}

struct NavSystemFixture : ::testing::Test {
    eng::NavSystem nav;
    eng::NavMeshDataPtr data = std::make_shared<eng::NavMeshData>();
    eng::MeshPtr walls = std::make_shared<eng::Mesh>();
    std::vector<eng::NavBuildSource> sources{{navtest::ground(-15, -20, 15, 20), eng::Mat4(1.0f), 0},
                                             {walls, eng::Mat4(1.0f), 0}};
    void SetUp() override { nav.add_data(data); }
    eng::NavBuildOperation request() { return nav.update_async(data, nav.build_settings(0), sources, kBox); }
};

TEST_F(NavSystemFixture, AsyncResultsSwapInAtFrameStartInRequestOrder) {
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    const eng::NavBuildOperation wall = request();
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f, -1.2f, 1.2f);
    const eng::NavBuildOperation gap = request();
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    const eng::NavBuildOperation closed = request();
    // The snow changes again after the last request; no build may see it.
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f, -1.2f, 1.2f);

    nav.wait_for_builds();
    EXPECT_FALSE(wall.done());
    EXPECT_TRUE(data->mesh().empty());  // finished, but not yet swapped in
    nav.on_frame_start();
    for (const eng::NavBuildOperation* op : {&wall, &gap, &closed}) EXPECT_TRUE(op->done());
    EXPECT_TRUE(closed.applied());
    EXPECT_EQ(data->applied_sequence(), closed.sequence());
    EXPECT_LT(wall.sequence(), gap.sequence());
    EXPECT_EQ(status_across(nav), NavPathStatus::Partial);

    const eng::NavBuildOperation open = request();
    EXPECT_EQ(status_across(nav), NavPathStatus::Partial);  // the old mesh serves until the swap
    nav.wait_for_builds();
    nav.on_frame_start();
    EXPECT_TRUE(open.applied());
    EXPECT_EQ(status_across(nav), NavPathStatus::Complete);
}

TEST_F(NavSystemFixture, DataIsQueriedOnlyWhileAdded) {
    const eng::NavDataInstance instance = nav.add_data(data);  // already added: same instance
    EXPECT_EQ(nav.data_count(), 1u);
    nav.update_now(data, nav.build_settings(0), sources, kBox);
    eng::NavHit hit;
    EXPECT_TRUE(nav.sample_position({0, 0, 0}, 0.1f, 1, hit));
    nav.remove_data(instance);
    nav.remove_data(instance);  // twice: ignored
    EXPECT_FALSE(nav.sample_position({0, 0, 0}, 0.1f, 1, hit));
    // A build of removed data still lands in the data, ready for when it is added again.
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    nav.update_now(data, nav.build_settings(0), sources, kBox);
    nav.add_data(data);
    EXPECT_EQ(status_across(nav), NavPathStatus::Partial);
}

TEST(NavSystem, AgentTypesFallBackToTheCar) {
    eng::NavSystem nav;
    eng::NavBuildSettings small;
    small.agent_type_id = 3;
    small.agent_radius = 0.3f;
    nav.set_build_settings(small);
    EXPECT_FLOAT_EQ(nav.build_settings(3).agent_radius, 0.3f);
    EXPECT_FLOAT_EQ(nav.build_settings(0).agent_radius, 0.9f);
    EXPECT_FLOAT_EQ(nav.build_settings(7).agent_radius, 0.9f);
    EXPECT_FLOAT_EQ(nav.build_settings(0).cell_size, 0.2f);
    EXPECT_FLOAT_EQ(nav.build_settings(0).agent_climb, 0.3f);
}

}  // namespace
