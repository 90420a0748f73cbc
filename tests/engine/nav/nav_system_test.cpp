// The rebuild service: results swap in at the frame start, in request order, from the sources
// as they were when requested; removed data is not queried.
#include "engine/nav/nav_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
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
    eng::NavMeshPtr second = std::make_shared<eng::NavMesh>(),
                    first = std::make_shared<eng::NavMesh>();
    eng::NavMeshPtr again = std::make_shared<eng::NavMesh>(), retired;
    const eng::NavMesh* second_raw = second.get();
    EXPECT_TRUE(data.offer(2, second, retired));
    EXPECT_FALSE(data.offer(1, first, retired));  // finished after a newer one: dropped
    EXPECT_FALSE(data.offer(2, again, retired));  // the same request twice
    EXPECT_EQ(&data.mesh(), second_raw);
    EXPECT_EQ(data.applied_sequence(), 2u);
    EXPECT_NE(first, nullptr);  // a dropped result is left with the caller
}

struct NavSystemFixture : ::testing::Test {
    eng::NavSystem nav;
    eng::NavMeshDataPtr data = std::make_shared<eng::NavMeshData>();
    eng::MeshPtr walls = std::make_shared<eng::Mesh>();
    std::vector<eng::NavBuildSource> sources{
        {navtest::ground(-15, -20, 15, 20), eng::Mat4(1.0f), 0}, {walls, eng::Mat4(1.0f), 0}};
    void SetUp() override { nav.add_data(data); }
    eng::NavBuildOperation request() {
        return nav.update_async(data, nav.build_settings(0), sources, kBox);
    }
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

namespace {

TEST_F(NavSystemFixture, ARequestWithNothingChangedBuildsNothing) {
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    const eng::NavBuildOperation first = request();
    const eng::NavBuildOperation pending = request();  // shares the build still under way
    EXPECT_EQ(pending.sequence(), first.sequence());
    nav.wait_for_builds();
    nav.on_frame_start();
    EXPECT_TRUE(pending.done());
    EXPECT_TRUE(pending.applied());

    const eng::NavBuildOperation idle = request();
    EXPECT_TRUE(idle.done());  // at once: there is nothing to build
    EXPECT_EQ(idle.sequence(), first.sequence());
    EXPECT_EQ(idle.stats().tiles_built, 0);
    EXPECT_EQ(data->requested_sequence(), first.sequence());

    // Each of a new mesh version, a moved source, another box or other settings builds again.
    walls->mark_changed();
    EXPECT_GT(request().sequence(), first.sequence());
    sources[1].transform[3][0] = 0.5f;
    const std::uint64_t moved = request().sequence();
    EXPECT_GT(moved, first.sequence() + 1);
    EXPECT_GT(nav.update_async(data, nav.build_settings(0), sources, {{1, 0, 0}, {80, 20, 80}})
                  .sequence(),
              moved);
    eng::NavBuildSettings wider = nav.build_settings(0);
    wider.agent_radius = 1.1f;
    EXPECT_GT(nav.update_async(data, wider, sources, {{1, 0, 0}, {80, 20, 80}}).sequence(),
              moved + 1);
}

TEST_F(NavSystemFixture, WithoutTheFrameStartWaitABuildSwapsInAtTheFirstFrameStartAfterItFinished) {
    nav.set_wait_at_frame_start(false);
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    const eng::NavBuildOperation op = request();
    // The worker may or may not be done by now; either way the frame start does not block.
    nav.on_frame_start();
    nav.wait_for_builds();
    EXPECT_EQ(op.done(), op.applied());
    nav.on_frame_start();
    EXPECT_TRUE(op.applied());
    EXPECT_EQ(status_across(nav), NavPathStatus::Partial);
}

TEST_F(NavSystemFixture, OnDemandAQueryBuildsTheNewestInstalledRequestAndNoOther) {
    nav.set_build_on_demand(true);
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    const eng::NavBuildOperation wall = request();
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f, -1.2f, 1.2f);
    const eng::NavBuildOperation gap = request();
    EXPECT_FALSE(gap.done());  // done at the frame start, as when built by the worker
    nav.on_frame_start();
    EXPECT_TRUE(wall.done() && wall.applied() && gap.done() && gap.applied());
    EXPECT_EQ(data->applied_sequence(), gap.sequence());
    EXPECT_EQ(nav.builds_run(), 0u);
    eng::NavHit hit;
    EXPECT_FALSE(nav.peek_position({0, 0, 0}, 0.1f, 1, hit));  // peeking builds nothing
    EXPECT_EQ(status_across(nav), NavPathStatus::Complete);    // the gap's mesh, built now
    EXPECT_EQ(nav.builds_run(), 1u);                           // the wall's never was

    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    request();
    EXPECT_EQ(status_across(nav), NavPathStatus::Complete);  // not installed before the frame start
    nav.on_frame_start();
    EXPECT_TRUE(nav.peek_position({0, 0, -1}, 0.1f, 1, hit));  // in the gap, as last built
    EXPECT_FALSE(nav.sample_position({0, 0, -1}, 0.1f, 1, hit));
    EXPECT_EQ(status_across(nav), NavPathStatus::Partial);
    EXPECT_EQ(nav.builds_run(), 2u);

    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f, -1.2f, 1.2f);
    const eng::NavBuildOperation now = nav.update_now(data, nav.build_settings(0), sources, kBox);
    EXPECT_TRUE(now.applied());
    EXPECT_EQ(status_across(nav), NavPathStatus::Complete);
    EXPECT_EQ(nav.builds_run(), 3u);
}

TEST_F(NavSystemFixture, ASourceWithNaNOrHugeCoordinatesIsLeftOutWithOneErrorNamingIt) {
    const float nan = std::nanf("");
    for (const Vec3 bad : {Vec3(nan, 0, 0), Vec3(0, 0, 3e7f), Vec3(-INFINITY, 0, 0)}) {
        eng::log::Capture log;
        auto broken = navtest::ground(20, 0, 30, 10);
        broken->vertices[2] = bad;
        std::vector<eng::NavBuildSource> with_bad = sources;
        with_bad.push_back({broken, eng::Mat4(1.0f), 0, "BrokenRamp"});
        navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
        nav.update_now(data, nav.build_settings(0), with_bad, kBox);
        walls->mark_changed();  // a second build with the same broken mesh says nothing new
        nav.update_now(data, nav.build_settings(0), with_bad, kBox);
        ASSERT_EQ(log.errors().size(), 1u) << bad.x;
        EXPECT_NE(log.errors()[0].find("BrokenRamp"), std::string::npos);
        // The rest was built.
        eng::NavHit hit;
        EXPECT_TRUE(nav.sample_position({0, 0, -8}, 0.1f, 1, hit));
        EXPECT_FALSE(nav.sample_position({25, 0, 5}, 0.1f, 1, hit));
        EXPECT_EQ(status_across(nav), NavPathStatus::Partial);
    }
}

}  // namespace
