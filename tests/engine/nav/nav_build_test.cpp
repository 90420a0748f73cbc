// The navigation mesh as the builder makes it from ground and wall-band sources: sampling,
// paths through and around snow walls, incremental tile rebuilds, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <random>

#include "engine/core/shared_assets.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/nav_tile_builder.h"
#include "tests/engine/nav/nav_test_geometry.h"

namespace {

using eng::Bounds;
using eng::NavPathStatus;
using eng::Vec3;

// Builds navigation meshes synchronously with update_now and checks them by position samples, path
// results, tile counts and polygon outlines. The fixture's sources share the ground and wall
// meshes by pointer, so a test edits the walls in place, marks them changed and rebuilds into the
// same data. That data carries tiles over from one rebuild to the next, and the incremental tests
// compare it with a second system that has built nothing before. A wall edit that isn't marked
// changed may pass for no change at all. The last test feeds broken sources, settings and boxes.
const Bounds kBox{{0, 0, 0}, {80, 20, 80}};

struct NavBuildFixture : ::testing::Test {
    eng::NavSystem nav;
    eng::NavMeshDataPtr data = std::make_shared<eng::NavMeshData>();
    eng::MeshPtr ground = navtest::ground(-15, -20, 15, 20);
    eng::MeshPtr walls = std::make_shared<eng::Mesh>();
    std::vector<eng::NavBuildSource> sources{{ground, eng::Mat4(1.0f), 0},
                                             {walls, eng::Mat4(1.0f), 0}};

    // Each test starts from an empty store of first-build tiles, so one test's counts never
    // depend on which tests ran before it in the same process.
    void SetUp() override {
        eng::NavSharedTiles::clear();
        nav.add_data(data);
    }
    eng::NavBuildOperation rebuild() {
        return nav.update_now(data, nav.build_settings(0), sources, kBox);
    }
    NavPathStatus path_status(Vec3 from, Vec3 to) {
        eng::NavPath path;
        nav.calculate_path(from, to, 1, path);
        return path.status;
    }
};

TEST_F(NavBuildFixture, SamplingHonoursDistanceAndAreaMask) {
    rebuild();
    struct Case {
        Vec3 p;
        float max_distance;
        std::uint32_t mask;
        bool found;
    };
    // The edge case follows from the car's radius of 0.9: the ground ends at x = 15, so the mesh
    // ends near 14.1 at most, and a sample at 14.5 is about 0.4 away, beyond the 0.1 allowed.
    const Case cases[] = {
        {{0, 0, 0}, 0.1f, 1, true},
        {{3.3f, 0, -7.1f}, 0.1f, 1, true},
        {{0, 0.5f, 0}, 0.1f, 1, false},  // above the ground by more than the distance
        {{0, 0.5f, 0}, 0.6f, 1, true},
        {{0, 0, 0}, 0.1f, 2, false},  // the ground is area 0: bit 0 only
        {{0, 0, 0}, 0.1f, eng::kNavAllAreas, true},
        {{14.5f, 0, 0}, 0.1f, 1, false},  // inside the clearance kept from the ground's edge
        {{1000, 0, 1000}, 0.1f, 1, false},
        {{std::nanf(""), 0, 0}, 1.0f, 1, false},
    };
    for (const Case& c : cases) {
        eng::NavHit hit;
        EXPECT_EQ(nav.sample_position(c.p, c.max_distance, c.mask, hit), c.found)
            << c.p.x << "," << c.p.y << "," << c.p.z << " d=" << c.max_distance
            << " mask=" << c.mask;
        // The hit is read only for samples expected to succeed; its contents after a miss are not
        // checked.
        if (c.found) {
            EXPECT_LE(hit.distance, c.max_distance);
            EXPECT_EQ(hit.area, eng::kNavWalkableArea);
            EXPECT_NEAR(hit.position.y, 0.0f, 0.05f);
        }
    }
}

// The strip runs from x = -16 to 16 while the ground stops at -15 and 15, so there is no way round
// its ends and the gap alone decides the result.
TEST_F(NavBuildFixture, WallBandBlocksAndOnlyACarWideGapLetsThrough) {
    const Vec3 from(0, 0, -12), to(0, 0, 12);
    rebuild();
    EXPECT_EQ(path_status(from, to), NavPathStatus::Complete);

    struct Case {
        float depth, gap;
        NavPathStatus expected;
    };
    // A radius of 0.9 needs a gap of at least 1.8: 1.6 is too narrow, 2.4 leaves about 0.6 for the
    // car's centre. The kerb of 0.2 is under the climb height of 0.3, so it blocks nothing even
    // without a gap.
    const Case cases[] = {
        {1.0f, 0.0f, NavPathStatus::Partial},   // a snow strip across the whole ground
        {1.0f, 1.6f, NavPathStatus::Partial},   // narrower than the car
        {1.0f, 2.4f, NavPathStatus::Complete},  // the robot's cut
        {0.2f, 0.0f, NavPathStatus::Complete},  // a kerb within the climb height
    };
    for (const Case& c : cases) {
        // The gap is centred on x = 3, off the straight line between the end points, so a complete
        // path has to bend; 2.4 gives 1.8 to 4.2. A gap of 0 makes both bounds 3, which set_strip
        // treats as no gap.
        navtest::set_strip(*walls, -16, 16, -1, 1, c.depth, 3.0f - c.gap / 2, 3.0f + c.gap / 2);
        rebuild();
        EXPECT_EQ(path_status(from, to), c.expected) << "depth " << c.depth << " gap " << c.gap;
    }
}

TEST_F(NavBuildFixture, PartialPathEndsOnTheReachableSide) {
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f);
    rebuild();
    eng::NavPath path;
    ASSERT_TRUE(nav.calculate_path({0, 0, -12}, {0, 0, 12}, 1, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_GE(path.corners.size(), 2u);
    // The near wall stands at z = -1 and the clearance of 0.9 keeps the mesh back to about -1.9,
    // so the last corner must lie between -3 and -1, as close to the goal as the car can get.
    EXPECT_LT(path.corners.back().z, -1.0f);
    EXPECT_GT(path.corners.back().z, -3.0f);
}

TEST_F(NavBuildFixture, IncrementalRebuildRedoesOnlyTouchedTilesAndMatchesAFullBuild) {
    navtest::set_block_grid(*walls, -15, -10, 15, 10, 2.0f, 1.0f);
    const eng::NavBuildStats first = rebuild().stats();
    EXPECT_GT(first.tiles_total, 10);
    EXPECT_EQ(first.tiles_built, first.tiles_total);

    EXPECT_EQ(rebuild().stats().tiles_built, 0);  // nothing changed

    // The same walls re-emitted with every outline starting at its next corner (as the clipping
    // library may return an untouched block) are no change either.
    eng::Mesh same;
    for (int x = 0; x < 15; ++x)
        for (int z = 0; z < 10; ++z) {
            std::vector<eng::Vec2> outline =
                navtest::rect(-15 + x * 2.0f, -10 + z * 2.0f, -13 + x * 2.0f, -8 + z * 2.0f);
            std::rotate(outline.begin(), outline.begin() + 1, outline.end());
            navtest::add_band(same, outline, 1.0f);
        }
    walls->vertices = same.vertices;
    walls->triangles = same.triangles;
    walls->mark_changed();
    EXPECT_EQ(rebuild().stats().tiles_built, 0);

    // Clear two blocks near the middle and open a lane through the grid's first row.
    eng::Mesh cut;
    for (int x = 0; x < 15; ++x)
        for (int z = 0; z < 10; ++z) {
            if ((x == 7 && z == 0) || (x == 7 && z == 1)) continue;
            navtest::add_band(
                cut, navtest::rect(-15 + x * 2.0f, -10 + z * 2.0f, -13 + x * 2.0f, -8 + z * 2.0f),
                1.0f);
        }
    walls->vertices = cut.vertices;
    walls->triangles = cut.triangles;
    walls->mark_changed();
    const eng::NavBuildStats incremental = rebuild().stats();
    EXPECT_GT(incremental.tiles_built, 0);
    EXPECT_LE(incremental.tiles_built, 4);
    EXPECT_EQ(incremental.tiles_built + incremental.tiles_reused, incremental.tiles_total);

    eng::NavSystem fresh_nav;
    auto fresh = std::make_shared<eng::NavMeshData>();
    fresh_nav.add_data(fresh);
    eng::set_asset_sharing(false);  // from nothing: no tile of another mesh's first build
    const eng::NavBuildStats full =
        fresh_nav.update_now(fresh, fresh_nav.build_settings(0), sources, kBox).stats();
    eng::set_asset_sharing(true);
    EXPECT_EQ(full.tiles_built, full.tiles_total);
    EXPECT_EQ(full.polygons, incremental.polygons);
    for (Vec3 p :
         {Vec3(-1, 0, -9), Vec3(-1, 0, -7), Vec3(5, 0, -9), Vec3(0, 0, 15), Vec3(0, 0, -14)}) {
        eng::NavHit a, b;
        const bool in_a = nav.sample_position(p, 0.1f, 1, a),
                   in_b = fresh_nav.sample_position(p, 0.1f, 1, b);
        EXPECT_EQ(in_a, in_b) << p.x << "," << p.z;
        eng::NavPath pa, pb;
        nav.calculate_path({0, 0, -15}, p, 1, pa);
        fresh_nav.calculate_path({0, 0, -15}, p, 1, pb);
        EXPECT_EQ(pa.status, pb.status) << p.x << "," << p.z;
        EXPECT_NEAR(pa.length(), pb.length(), 1e-3f);
    }
}

// A second mesh of the same level takes its first build's tiles from the first mesh's, and
// answers as it would have built them itself; a different level builds its own.
TEST_F(NavBuildFixture, AFirstBuildOfTheSameLevelTakesTheTilesAnotherMeshBuilt) {
    eng::NavSharedTiles::clear();
    for (int x = 0; x < 15; ++x)
        for (int z = 0; z < 10; ++z)
            navtest::add_band(
                *walls,
                navtest::rect(-15 + x * 2.0f, -10 + z * 2.0f, -13 + x * 2.0f, -8 + z * 2.0f), 1.0f);
    walls->mark_changed();
    const eng::NavBuildStats first = rebuild().stats();
    ASSERT_GT(first.tiles_built, 0);
    EXPECT_EQ(first.tiles_shared, 0);
    EXPECT_GT(eng::NavSharedTiles::bytes(), 0u);

    auto again = [&](bool sharing) {
        eng::set_asset_sharing(sharing);
        auto other_nav = std::make_unique<eng::NavSystem>();
        auto other = std::make_shared<eng::NavMeshData>();
        other_nav->add_data(other);
        const eng::NavBuildStats stats =
            other_nav->update_now(other, other_nav->build_settings(0), sources, kBox).stats();
        eng::set_asset_sharing(true);
        return std::pair{std::move(other_nav), stats};
    };
    const auto [shared_nav, shared] = again(true);
    EXPECT_EQ(shared.tiles_built, 0);
    EXPECT_EQ(shared.tiles_shared, shared.tiles_total);
    EXPECT_EQ(shared.polygons, first.polygons);
    const auto [own_nav, own] = again(false);
    EXPECT_EQ(own.tiles_built, own.tiles_total);
    for (Vec3 p : {Vec3(-1, 0, -9), Vec3(5, 0, -9), Vec3(0, 0, 15), Vec3(0, 0, -14)}) {
        eng::NavPath a, b;
        shared_nav->calculate_path({0, 0, -15}, p, 1, a);
        own_nav->calculate_path({0, 0, -15}, p, 1, b);
        EXPECT_EQ(a.status, b.status) << p.x << "," << p.z;
        EXPECT_NEAR(a.length(), b.length(), 1e-5f);
    }

    // Another level (one wall block gone) shares only the tiles its change did not reach.
    walls->triangles.resize(walls->triangles.size() / 2);
    walls->mark_changed();
    const auto [changed_nav, changed] = again(true);
    EXPECT_GT(changed.tiles_built, 0);
    EXPECT_GT(changed.tiles_shared, 0);
}

// A first build taken whole from an earlier one of the same level leaves a cache its later cuts
// rebuild from as they would from one it had built itself.
TEST_F(NavBuildFixture, CutsAfterATakenFirstBuildRebuildAsAfterABuiltOne) {
    navtest::set_block_grid(*walls, -15, -10, 15, 10, 2.0f, 1.0f);
    rebuild();
    auto second = std::make_shared<eng::NavMeshData>();
    eng::NavSystem second_nav;
    second_nav.add_data(second);
    auto copy = std::make_shared<eng::Mesh>(*walls);  // the same level loaded again
    std::vector<eng::NavBuildSource> again{sources[0], {copy, eng::Mat4(1.0f), 0}};
    const eng::NavBuildStats taken =
        second_nav.update_now(second, second_nav.build_settings(0), again, kBox).stats();
    ASSERT_EQ(taken.tiles_built, 0);
    for (eng::MeshPtr m : {walls, copy}) {
        m->triangles.erase(m->triangles.begin() + 48, m->triangles.begin() + 96);  // a cut
        m->mark_changed();
    }
    const eng::NavBuildStats own = rebuild().stats();
    const eng::NavBuildStats cut =
        second_nav.update_now(second, second_nav.build_settings(0), again, kBox).stats();
    EXPECT_EQ(cut.tiles_built, own.tiles_built);
    EXPECT_EQ(cut.tiles_reused, own.tiles_reused);
    EXPECT_GT(cut.tiles_reused, 0);
    EXPECT_TRUE(second->mesh().polygon_outlines() == data->mesh().polygon_outlines());
}

// One mesh playing level after level, as the main scene's does: every level's first build is
// kept for the process, so a level loaded again takes all its tiles, not only the first level
// played; a rebuild within a level still starts from that level's own tiles.
TEST_F(NavBuildFixture, EveryLevelsFirstBuildOnOneMeshIsKeptForItsNextLoad) {
    auto level = [](int blocks) {
        auto w = std::make_shared<eng::Mesh>();
        for (int x = 0; x < blocks; ++x)
            navtest::add_band(*w, navtest::rect(-15 + x * 2.0f, -10, -13 + x * 2.0f, -8), 1.0f);
        w->mark_changed();
        return std::vector<eng::NavBuildSource>{
            {navtest::ground(-15, -20, 15, 20), eng::Mat4(1.0f), 0}, {w, eng::Mat4(1.0f), 0}};
    };
    auto build = [&](const std::vector<eng::NavBuildSource>& level_sources) {
        return nav.update_now(data, nav.build_settings(0), level_sources, kBox).stats();
    };
    build(level(15));
    const std::vector<eng::NavBuildSource> second = level(6);
    const eng::NavBuildStats first_of_second = build(second);
    EXPECT_GT(first_of_second.tiles_built, 0);
    EXPECT_EQ(first_of_second.tiles_reused, 0) << "another level starts from no tiles";

    second[1].mesh->triangles.resize(second[1].mesh->triangles.size() / 2);  // a cut
    second[1].mesh->mark_changed();
    const eng::NavBuildStats cut = build(second);
    EXPECT_GT(cut.tiles_reused, 0);
    EXPECT_GT(cut.tiles_built, 0);

    build(level(15));
    const eng::NavBuildStats again = build(level(6));
    EXPECT_EQ(again.tiles_built, 0);
    EXPECT_EQ(again.tiles_shared, again.tiles_total);
    EXPECT_EQ(again.polygons, first_of_second.polygons);
}

// After each of a sequence of cuts (blocks cleared, a lane carved, the box moved with the robot)
// the incrementally rebuilt mesh has exactly the polygons of a build from nothing.
TEST_F(NavBuildFixture, IncrementalRebuildsKeepExactlyTheFullBuildsPolygonsThroughASequenceOfCuts) {
    // Cuts add up: blocks stay cleared for the rest of the sequence, so an error left in a reused
    // tile would still show after later cuts.
    std::vector<std::pair<int, int>> cleared;
    // Writes the whole wall mesh anew from the cleared list. Leaving out a block shifts the
    // indices of those after it, so reuse can't depend on positions in the arrays.
    auto set_walls = [&] {
        walls->vertices.clear();
        walls->triangles.clear();
        for (int x = 0; x < 15; ++x)
            for (int z = 0; z < 10; ++z) {
                if (std::find(cleared.begin(), cleared.end(), std::pair{x, z}) != cleared.end())
                    continue;
                navtest::add_band(
                    *walls,
                    navtest::rect(-15 + x * 2.0f, -10 + z * 2.0f, -13 + x * 2.0f, -8 + z * 2.0f),
                    1.0f);
            }
        walls->mark_changed();
    };
    set_walls();
    // This first build supplies the tiles that the first cut can reuse.
    rebuild();
    struct Cut {
        std::vector<std::pair<int, int>> blocks;
        Bounds box;
    };
    // The last cut also shifts the box by 8 in x and z, and tiles must still be reused across that
    // move.
    const Cut cuts[] = {
        {{{7, 0}}, kBox},
        {{{7, 1}, {7, 2}}, kBox},
        {{{14, 9}}, kBox},         // the last blocks: the tail of the mesh
        {{{0, 0}, {1, 0}}, kBox},  // the first ones: everything after them moves
        {{{3, 5}}, Bounds{{8, 0, 8}, {80, 20, 80}}},
    };
    for (std::size_t i = 0; i < std::size(cuts); ++i) {
        cleared.insert(cleared.end(), cuts[i].blocks.begin(), cuts[i].blocks.end());
        set_walls();
        const eng::NavBuildStats inc =
            nav.update_now(data, nav.build_settings(0), sources, cuts[i].box).stats();
        EXPECT_LT(inc.tiles_built, inc.tiles_total) << "cut " << i;

        eng::NavSystem fresh_nav;
        // This data is never added to its system, since the outlines are read from the mesh
        // directly and no query is made.
        auto fresh = std::make_shared<eng::NavMeshData>();
        fresh_nav.update_now(fresh, fresh_nav.build_settings(0), sources, cuts[i].box);
        const auto a = data->mesh().polygon_outlines(), b = fresh->mesh().polygon_outlines();
        // Two empty meshes would compare equal, so emptiness has to be ruled out first.
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "cut " << i << ": " << a.size() << " against " << b.size()
                            << " polygons";
    }
}

// A rebuild remakes only the cells a change can reach and takes the rest of each tile's window
// from the last build; small changes anywhere (across tile edges, near the box) must still give
// exactly the polygons of a build from nothing.
TEST_F(NavBuildFixture, RandomSmallChangesKeepExactlyTheFullBuildsPolygons) {
    std::mt19937 rng(24);
    std::uniform_real_distribution<float> px(-14.0f, 12.0f), pz(-19.0f, 17.0f), size(0.6f, 3.0f);
    std::vector<std::array<float, 4>> blocks;
    auto random_block = [&] {
        const float x = px(rng), z = pz(rng);
        return std::array<float, 4>{x, z, x + size(rng), z + size(rng)};
    };
    for (int i = 0; i < 40; ++i) blocks.push_back(random_block());
    auto set_walls = [&] {
        walls->vertices.clear();
        walls->triangles.clear();
        for (const auto& b : blocks)
            navtest::add_band(*walls, navtest::rect(b[0], b[1], b[2], b[3]), 1.0f);
        walls->mark_changed();
    };
    set_walls();
    rebuild();
    int partial = 0;
    for (int step = 0; step < 16; ++step) {
        // One block goes and another comes, as a cut clears snow in one place; the mesh's
        // layout of the others stays.
        blocks[rng() % blocks.size()] = random_block();
        set_walls();
        const eng::NavBuildStats inc = rebuild().stats();
        if (inc.tiles_built < inc.tiles_total) ++partial;

        eng::set_asset_sharing(false);
        eng::NavSystem fresh_nav;
        auto fresh = std::make_shared<eng::NavMeshData>();
        fresh_nav.update_now(fresh, fresh_nav.build_settings(0), sources, kBox);
        eng::set_asset_sharing(true);
        const auto a = data->mesh().polygon_outlines(), b = fresh->mesh().polygon_outlines();
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "step " << step << ": " << a.size() << " against " << b.size()
                            << " polygons";
    }
    EXPECT_GT(partial, 10);
}

// Settings that leave every tile's window as it was (only the polygons' edges are cut shorter)
// still remake the polygons: a tile's polygons are kept only for its window and its settings.
TEST_F(NavBuildFixture, OtherPolygonSettingsRemakeTilesWhoseWindowsStayed) {
    navtest::set_strip(*walls, -16, 16, -1, 1, 1.0f, -1.2f, 1.2f);
    rebuild();
    eng::NavBuildSettings shorter = nav.build_settings(0);
    shorter.max_edge_length = 1.0f;
    const eng::NavBuildStats stats = nav.update_now(data, shorter, sources, kBox).stats();
    EXPECT_EQ(stats.tiles_built, stats.tiles_total);

    eng::NavSystem fresh_nav;
    auto fresh = std::make_shared<eng::NavMeshData>();
    fresh_nav.update_now(fresh, shorter, sources, kBox);
    eng::NavSystem old_nav;
    auto old = std::make_shared<eng::NavMeshData>();
    old_nav.update_now(old, nav.build_settings(0), sources, kBox);
    const auto a = data->mesh().polygon_outlines();
    EXPECT_TRUE(a == fresh->mesh().polygon_outlines());
    EXPECT_FALSE(a == old->mesh().polygon_outlines()) << "the settings make other polygons";
}

TEST_F(NavBuildFixture, MovingASourceRebuildsWithoutAMeshChange) {
    // Drops the wall source and leaves the ground alone.
    sources.resize(1);
    rebuild();
    eng::NavHit hit;
    EXPECT_FALSE(nav.sample_position({25, 0, 0}, 0.1f, 1, hit));
    // The ground moves from x in [-15, 15] to [5, 35], so 25 comes onto the mesh and -10 drops off
    // it. The mesh object and its version stay the same, so the transform itself must count as a
    // change.
    sources[0].transform = glm::translate(eng::Mat4(1.0f), Vec3(20, 0, 0));
    EXPECT_GT(rebuild().stats().tiles_built, 0);
    EXPECT_TRUE(nav.sample_position({25, 0, 0}, 0.1f, 1, hit));
    EXPECT_FALSE(nav.sample_position({-10, 0, 0}, 0.1f, 1, hit));
}

TEST_F(NavBuildFixture, BadInputGivesAnEmptyOrPartialMeshAndNeverCrashes) {
    auto broken = std::make_shared<eng::Mesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}, {std::nanf(""), 0, 1}, {-1e30f, 0, 0}};
    // NaN vertex, index out of range, a triangle reaching far past the box, a stray pair
    broken->triangles = {0, 1, 2, 0, 1, 7, 0, 3, 1, 0, 1};
    sources.push_back({broken, eng::Mat4(1.0f), 0});
    sources.push_back({nullptr, eng::Mat4(1.0f), 0});
    // This ground lies apart from the fixture's, so a hit at x = 25 can come from this source
    // alone. Area 99 ends up as 15, which mask 1 misses and bit 15 finds.
    sources.push_back(
        {navtest::ground(20, 0, 30, 10), eng::Mat4(1.0f), 99});  // area out of range: clamped
    rebuild();
    eng::NavHit hit;
    EXPECT_TRUE(nav.sample_position({0, 0, 0}, 0.1f, 1, hit));  // the good ground still builds
    EXPECT_FALSE(nav.sample_position({25, 0, 5}, 0.1f, 1, hit));
    ASSERT_TRUE(nav.sample_position({25, 0, 5}, 0.1f, 1u << 15, hit));
    EXPECT_EQ(hit.area, 15);

    eng::NavBuildSettings bad = nav.build_settings(0);
    bad.cell_size = 0.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        eng::NavBuildSettings settings;
        std::vector<eng::NavBuildSource> sources;
        Bounds box;
    };
    eng::NavBuildSettings nan_radius = nav.build_settings(0);
    nan_radius.agent_radius = nan;
    const Case cases[] = {
        {"no sources", nav.build_settings(0), {}, kBox},
        {"zero cell size", bad, sources, kBox},
        {"NaN radius", nan_radius, sources, kBox},
        {"NaN box", nav.build_settings(0), sources, Bounds{{nan, 0, 0}, {80, 20, 80}}},
        {"empty box", nav.build_settings(0), sources, Bounds{{0, 0, 0}, {0, 20, 80}}},
        {"enormous box", nav.build_settings(0), sources, Bounds{{0, 0, 0}, {1e9f, 20, 1e9f}}},
        {"box far away", nav.build_settings(0), sources, Bounds{{1e12f, 0, -1e12f}, {80, 20, 80}}},
    };
    // The first case starts from the mesh built above, which shows that a failed build replaces
    // the old mesh with an empty one; the later cases start from an empty mesh.
    for (const Case& c : cases) {
        const eng::NavBuildOperation op = nav.update_now(data, c.settings, c.sources, c.box);
        // An operation that yields no mesh must still count as done, or a caller waiting for it
        // would wait for ever.
        EXPECT_TRUE(op.done()) << c.what;
        EXPECT_TRUE(data->mesh().empty()) << c.what;
        EXPECT_FALSE(nav.sample_position({0, 0, 0}, 1.0f, 1, hit)) << c.what;
        eng::NavPath path;
        EXPECT_FALSE(nav.calculate_path({0, 0, -5}, {0, 0, 5}, 1, path)) << c.what;
        EXPECT_EQ(path.status, NavPathStatus::Invalid) << c.what;
    }
}

}  // namespace
