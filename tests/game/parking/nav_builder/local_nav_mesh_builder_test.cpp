// LocalNavMeshBuilder in a running world: the quantised build box, the synchronous build at
// enable, single and endless rebuild runs, and the snow walls shaping reachability.
#include "game/parking/local_nav_mesh_builder.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "tests/engine/nav/nav_test_geometry.h"

namespace {

using eng::NavPathStatus;
using eng::Vec3;
using game::LocalNavMeshBuilder;

constexpr float kDt = 1.0f / 60.0f;

TEST(LocalNavMeshBuilderBox, CentreSnapsTowardZeroToATenthOfTheSize) {
    struct Case {
        Vec3 tracked, size, centre;
    };
    const Case cases[] = {
        {{-3, 0, 11}, {80, 20, 80}, {0, 0, 8}},  // truncation, not floor
        {{-8.5f, 3, -16.1f}, {80, 20, 80}, {-8, 2, -16}},
        {{7.99f, -1.9f, 39}, {80, 20, 80}, {0, 0, 32}},
        {{-3, 0, 11}, {40, 10, 20}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        const eng::Bounds box = LocalNavMeshBuilder::BuildBox(c.tracked, c.size);
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(box.center[a], c.centre[a]) << c.tracked.x << " axis " << a;
        EXPECT_EQ(box.size, c.size);
    }
}

struct BuilderFixture : ::testing::Test {
    eng::NavSystem nav;  // outlives the world
    eng::World world;
    eng::MeshPtr walls = std::make_shared<eng::Mesh>();
    eng::GameObject* builderObject = nullptr;

    void SetUp() override {
        nav.attach_to(world);
        addSource("Ground", navtest::ground(-15, -20, 15, 20));
        addSource("EdgeVisual", walls);
        navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);  // snow across the whole car park
    }
    void addSource(const char* name, eng::MeshPtr mesh) {
        eng::GameObject& o = world.scene().create(name);
        o.add_component<eng::MeshHolder>(std::move(mesh));
        o.add_component<eng::NavMeshSource>();
    }
    LocalNavMeshBuilder& makeBuilder(bool endless = false, Vec3 at = Vec3(0.0f)) {
        builderObject = &world.scene().create("NavMeshBuilder");
        builderObject->transform().set_position(at);
        builderObject->set_active(false);  // editor fields are set before it enables
        auto& b = builderObject->add_component<LocalNavMeshBuilder>();
        b.update = endless;
        builderObject->set_active(true);
        world.frame(kDt);  // start: listens to requests from now on
        return b;
    }
    NavPathStatus across() {
        eng::NavPath path;
        nav.calculate_path({0, 0, -12}, {0, 0, 12}, 1, path);
        return path.status;
    }
    void cutGap() {
        navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f, -1.2f, 1.2f);
    }  // the robot's 2.4 cut
};

TEST_F(BuilderFixture, EnableBuildsAtOnceAroundTheBuilderWhenNothingIsTracked) {
    addSource("FarGround", navtest::ground(90, 90, 110, 110));
    LocalNavMeshBuilder& b = makeBuilder(false, {100, 0, 100});
    EXPECT_EQ(b.m_Tracked.get(), &builderObject->transform());
    EXPECT_EQ(nav.data_count(), 1u);
    eng::NavHit hit;
    EXPECT_TRUE(nav.sample_position({100, 0, 100}, 0.1f, 1, hit));  // built synchronously at enable
    EXPECT_FALSE(nav.sample_position({0, 0, 0}, 0.1f, 1, hit));  // outside the box at (96, 0, 96)
    EXPECT_EQ(b.m_Sources.size(), 3u);

    builderObject->transform().set_position({-3, 0, 11});
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    ASSERT_TRUE(world.run_until([&] { return b.hasUpdated; }, kDt, 120));
    EXPECT_TRUE(nav.sample_position({0, 0, 0}, 0.1f, 1, hit));
    EXPECT_FALSE(nav.sample_position({100, 0, 100}, 0.1f, 1, hit));

    builderObject->set_active(false);  // disabled: the data leaves the navigation service
    EXPECT_EQ(nav.data_count(), 0u);
    EXPECT_FALSE(nav.sample_position({0, 0, 0}, 0.1f, 1, hit));
}

TEST_F(BuilderFixture, RequestDuringARebuildStartsASecondRunAndTheCutOpensThePath) {
    LocalNavMeshBuilder& b = makeBuilder();
    EXPECT_EQ(across(), NavPathStatus::Partial);
    EXPECT_TRUE(b.hasUpdated);

    cutGap();
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    const eng::RoutineHandle first = b.runtimeUpdate;
    EXPECT_FALSE(b.hasUpdated);
    EXPECT_EQ(across(), NavPathStatus::Partial);  // not before the swap at a frame start
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    const eng::RoutineHandle second = b.runtimeUpdate;
    EXPECT_NE(first, second);
    EXPECT_TRUE(world.scheduler().is_running(first));
    EXPECT_TRUE(world.scheduler().is_running(second));
    EXPECT_FALSE(b.hasUpdated);

    world.frame(kDt);  // both results are in place from the next frame on
    EXPECT_TRUE(b.hasUpdated);
    EXPECT_EQ(across(), NavPathStatus::Complete);
    ASSERT_TRUE(world.run_until([&] { return !world.scheduler().is_running(second); }, kDt, 120));
    EXPECT_FALSE(world.scheduler().is_running(first));
    // Enable, then the cut: the second run asked for nothing new and shared the first's build.
    EXPECT_EQ(b.m_NavMesh->applied_sequence(), 2u);
}

TEST_F(BuilderFixture, EndlessRunRebuildsBackToBackAndFurtherRequestsStartNone) {
    LocalNavMeshBuilder& b = makeBuilder(true);
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    const eng::RoutineHandle run = b.runtimeUpdate;
    ASSERT_TRUE(world.scheduler().is_running(run));
    const std::size_t running = world.scheduler().running_count();
    for (int i = 0; i < 5; ++i) LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    EXPECT_EQ(b.runtimeUpdate, run);
    EXPECT_EQ(world.scheduler().running_count(), running);

    // The run follows the snow without further requests.
    cutGap();
    ASSERT_TRUE(world.run_until([&] { return across() == NavPathStatus::Complete; }, kDt, 120));
    // Unchanged snow costs no builds while the run goes on; closing the gap is followed again.
    const std::uint64_t built = b.m_NavMesh->applied_sequence();
    world.run_frames(30, kDt);
    EXPECT_EQ(b.m_NavMesh->applied_sequence(), built);
    EXPECT_TRUE(world.scheduler().is_running(run));
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    ASSERT_TRUE(world.run_until([&] { return across() == NavPathStatus::Partial; }, kDt, 120));
    EXPECT_EQ(b.m_NavMesh->applied_sequence(), built + 1);

    // Stopped through the editor binding: requests start runs again.
    b.SetRuntimeNavMeshBuilder(false);
    EXPECT_FALSE(world.scheduler().is_running(run));
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    EXPECT_NE(b.runtimeUpdate, run);
    EXPECT_TRUE(world.scheduler().is_running(b.runtimeUpdate));

    // Destroyed: its runs end with it and it no longer listens.
    const eng::RoutineHandle last = b.runtimeUpdate;
    const std::size_t listeners = LocalNavMeshBuilder::OnRequestNavMeshUpdate().count();
    world.scene().destroy(*builderObject);
    world.frame(kDt);
    EXPECT_FALSE(world.scheduler().is_running(last));
    EXPECT_EQ(LocalNavMeshBuilder::OnRequestNavMeshUpdate().count(), listeners - 1);
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
}

TEST_F(BuilderFixture, RuntimeSwitchStartsOnlyWithoutAStoredRunAndStopsOneWhateverTheFlag) {
    struct Case {
        bool stored;
        bool enabled;
        bool runningAfter;
    };
    const Case cases[] = {
        {false, false, false}, {false, true, true}, {true, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        LocalNavMeshBuilder& b = makeBuilder(true);
        if (c.stored) b.SetRuntimeNavMeshBuilder(true);
        const eng::RoutineHandle before = b.runtimeUpdate;
        b.SetRuntimeNavMeshBuilder(c.enabled);
        EXPECT_EQ(
            static_cast<bool>(b.runtimeUpdate) && world.scheduler().is_running(b.runtimeUpdate),
            c.runningAfter)
            << "stored " << c.stored << " enabled " << c.enabled;
        if (c.stored) {
            EXPECT_EQ(b.runtimeUpdate, before);  // the handle is kept after a stop
        }
        world.scene().destroy(*builderObject);
        world.frame(kDt);
    }
}

TEST_F(BuilderFixture, EmptySourceListBuildsNothingAndNeverCrashes) {
    std::vector<eng::NavMeshSource*> markers;
    for (const auto& o : world.scene().objects())
        markers.push_back(o->get_component<eng::NavMeshSource>());
    for (eng::NavMeshSource* m : markers)
        if (m) m->set_enabled(false);
    LocalNavMeshBuilder& b = makeBuilder();
    EXPECT_TRUE(b.m_Sources.empty());
    EXPECT_TRUE(b.m_NavMesh->mesh().empty());
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
    ASSERT_TRUE(world.run_until([&] { return b.hasUpdated; }, kDt, 120));
    EXPECT_EQ(across(), NavPathStatus::Invalid);
}

}  // namespace
