// A level's meshes, masks and fresh snow field are made once per process and shared by every world
// built from the level: worlds on threads playing one level each end as a lone world with shapes of
// its own does, none of them writes into the shared shapes, and a level loaded again takes its
// first navigation tiles from the first load.
#include "app/templates/level_shapes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "app/solver/candidates.h"
#include "engine/core/shared_assets.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/nav_tile_builder.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"

namespace plow {
namespace {

// Checks that sharing a level's meshes, masks and snow between worlds saves work without changing
// any result. Pointer comparisons show when two levels get the same set, and plays with sharing
// switched off serve as the reference for plays on four threads with it on. Afterwards the shared
// set is compared with a newly made one to show that no play wrote into it. The last test loads
// one level twice and compares tile counts and car paths. The sharing switch and the stored tiles
// belong to the process, so each test has to put them in a known state itself.
LevelData Level(const char* file) {
    auto l = LoadLevelFile(
        (std::filesystem::path(PLOW_SOURCE_DIR) / "assets" / "levels" / file).string());
    EXPECT_TRUE(l.ok()) << file;
    // EXPECT lets the function go on, so a file that failed to load gives an empty level; a
    // caller's own ASSERT on slots or solution then ends the test.
    return l.ok() ? l.value() : LevelData{};
}

void ExpectSameMesh(const eng::MeshPtr& a, const eng::MeshPtr& b, const char* what) {
    // An ASSERT leaves only this helper, and the calling test carries on with its next mesh.
    ASSERT_TRUE(a && b) << what;
    EXPECT_EQ(a->vertices, b->vertices) << what;
    EXPECT_EQ(a->uv, b->uv) << what;
    EXPECT_EQ(a->triangles, b->triangles) << what;
    EXPECT_EQ(a->version(), b->version()) << what;
}

TEST(LevelShapes, OneLayoutSharesOneSetAndEveryChangeToItGetsItsOwn) {
    const LevelData l = Level("08_three_across.json");
    ASSERT_EQ(l.slots.size(), 3u);
    // Holding this pointer for the whole test keeps the set alive, so no later set can be given
    // its address and the pointer comparisons stay meaningful.
    const std::shared_ptr<const LevelShapes> shapes = SharedLevelShapes(l);
    EXPECT_EQ(SharedLevelShapes(l), shapes);
    LevelData renamed = l;
    renamed.name = "another name";
    renamed.file = "elsewhere.json";
    renamed.solution.clear();
    EXPECT_EQ(SharedLevelShapes(renamed), shapes) << "names and the solution shape nothing";

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(LevelData&);
    };
    const Case cases[] = {
        {"a bay moved", [](LevelData& d) { d.slots[1].position.x += 0.5f; }},
        {"a bay longer", [](LevelData& d) { d.slots[2].size.y += 1.0f; }},
        {"a bay more", [](LevelData& d) { d.slots.push_back(d.slots[0]); }},
        {"deeper snow", [](LevelData& d) { d.snow.depth += 0.25f; }},
        {"more snow rows", [](LevelData& d) { d.snow.rows += 1; }},
        {"a wider ground", [](LevelData& d) { d.groundMax.x += 1.0f; }},
        {"the car queue moved", [](LevelData& d) { d.cars.start.x += 1.0f; }},
        {"a cone", [](LevelData& d) { d.obstacles.push_back({ObstacleShape::Circle}); }},
        {"a toll booth", [](LevelData& d) { d.tollBooth = TollBoothData{}; }},
    };
    for (const Case& c : cases) {
        // Each case starts again from the untouched level, so exactly one change separates it from
        // the set held above.
        LevelData changed = l;
        c.change(changed);
        const std::shared_ptr<const LevelShapes> other = SharedLevelShapes(changed);
        EXPECT_NE(other, shapes) << c.what;
        EXPECT_EQ(other->bays.size(), changed.slots.size()) << c.what;
        EXPECT_EQ(other->obstacles.size(), changed.obstacles.size()) << c.what;
        ASSERT_TRUE(other->snow) << c.what;
        EXPECT_EQ(other->snow->resolutionY, changed.snow.rows) << c.what;
    }

    // The switch is off for one call only and goes back on before the check, so later tests in the
    // process find sharing enabled.
    eng::set_asset_sharing(false);
    const std::shared_ptr<const LevelShapes> own = SharedLevelShapes(l);
    eng::set_asset_sharing(true);
    EXPECT_NE(own, shapes) << "without sharing every world makes its own";
}

TEST(LevelShapes, WorldsOnThreadsPlayingOneLevelEachEndAsALoneWorldAndLeaveTheShapesAlone) {
    const LevelData l = Level("08_three_across.json");
    ASSERT_FALSE(l.solution.empty());
    std::vector<Candidate> work;
    // The stored solution is played up to 60 s past its last throw, which leaves time for the win
    // that is checked below.
    work.push_back({l.solution, l.solution.back().at + 60.0f, true, MainScene::kFrameTime});
    // Four angles times two powers give eight single throws at 1.5 s, each played to 7.5 s. With
    // the solution in front and its repeat at the end there are ten plays.
    for (float angle : {20.0f, 90.0f, 160.0f, 270.0f})
        for (float power : {0.6f, 1.0f})
            work.push_back({{MakeThrow(1.5f, angle, power)}, 7.5f, false, MainScene::kFrameTime});
    work.push_back(work.front());

    // The way without sharing: one play at a time, every world making everything itself.
    eng::set_asset_sharing(false);
    std::vector<SimResult> alone;
    // One call with one thread for each play, so no two of these worlds exist beside each other.
    for (const Candidate& c : work) alone.push_back(PlayCandidates(l, {c}, 1).front());
    eng::set_asset_sharing(true);

    // Taken before the threads start and held to the end, so the set examined afterwards is the
    // one that was there for the plays.
    const std::shared_ptr<const LevelShapes> shapes = SharedLevelShapes(l);
    const std::vector<SimResult> together = PlayCandidates(l, work, 4);
    ASSERT_EQ(together.size(), work.size());
    EXPECT_TRUE(alone.front().won);
    int wiped = 0;
    for (std::size_t i = 0; i < work.size(); ++i) {
        // Floats are compared exactly, without a tolerance: a play has to come out the same to the
        // last bit whatever runs beside it.
        const SimResult &a = alone[i], &t = together[i];
        EXPECT_EQ(t.complete, a.complete) << i;
        EXPECT_EQ(t.won, a.won) << i;
        EXPECT_EQ(t.lost, a.lost) << i;
        EXPECT_EQ(t.cleaned, a.cleaned) << i;
        EXPECT_EQ(t.cleanMask, a.cleanMask) << i;
        EXPECT_EQ(t.reachable, a.reachable) << i;
        EXPECT_EQ(t.cleanSum, a.cleanSum) << i;
        EXPECT_EQ(t.endTime, a.endTime) << i;
        EXPECT_EQ(t.chargesLeft, a.chargesLeft) << i;
        EXPECT_EQ(t.nearestDirty, a.nearestDirty) << i;
        EXPECT_EQ(t.robot, a.robot) << i;
        EXPECT_EQ(t.allGreen, a.allGreen) << i;
        wiped += a.cleanSum > 0.0f ? 1 : 0;
    }
    // Without this the comparison could pass on plays that touch nothing. The solution and its
    // repeat can supply only two of the three, so at least one single throw has to wipe something
    // as well.
    EXPECT_GE(wiped, 3) << "the plays wipe the masks and cut the snow";

    // Every world wiped and cut its own copies: the shared shapes are still as made.
    EXPECT_EQ(SharedLevelShapes(l), shapes);
    // Made directly as a reference for the untouched state; any pixel or vertex a play had written
    // into the shared set would differ from it.
    const std::shared_ptr<const LevelShapes> fresh = MakeLevelShapes(l);
    ASSERT_EQ(shapes->bays.size(), fresh->bays.size());
    for (std::size_t i = 0; i < fresh->bays.size(); ++i) {
        const BayShapes &s = shapes->bays[i], &f = fresh->bays[i];
        ASSERT_TRUE(s.mask && f.mask);
        // Given both end iterators, std::equal also returns false when the lengths differ, so a
        // mask of another size fails too.
        EXPECT_TRUE(std::equal(s.mask->pixels().begin(), s.mask->pixels().end(),
                               f.mask->pixels().begin(), f.mask->pixels().end()))
            << "bay " << i;
        EXPECT_EQ(s.maskSnow, f.maskSnow);
        ExpectSameMesh(s.paint, f.paint, "paint");
        ExpectSameMesh(s.ground, f.ground, "ground");
        ExpectSameMesh(s.outline, f.outline, "outline");
    }
    ExpectSameMesh(shapes->groundQuad, fresh->groundQuad, "ground quad");
    ASSERT_TRUE(shapes->snow && fresh->snow);
    EXPECT_EQ(shapes->snow->VertexCount(), fresh->snow->VertexCount());
    ExpectSameMesh(shapes->snow->edgeMesh, fresh->snow->edgeMesh, "snow walls");
    for (std::size_t b = 0; b < fresh->snow->blocks.size(); ++b)
        EXPECT_EQ(shapes->snow->blocks[b].polygons, fresh->snow->blocks[b].polygons) << b;
}

// What a loaded level's navigation did: its builds' tile counts and each car's path to its bay.
struct LoadedNavigation {
    eng::NavBuildStats totals;
    // Both lists have one entry per slot in slot order, so two loads can be compared list against
    // list.
    std::vector<eng::NavPathStatus> paths;
    std::vector<float> lengths;
};

LoadedNavigation LoadAndLookAtNavigation(const LevelData& l) {
    MainSceneOptions o;
    o.headless = true;
    o.forceLevel = 0;
    MainScene scene({l}, o);
    bool loaded = false;
    const int key = 0;
    scene.OnLevelLoaded().add_listener(&loaded, &key, [&] { loaded = true; });
    // Stops at the loaded event, or after 600 frames so that a level that never loads fails the
    // test instead of hanging it.
    for (int i = 0; i < 600 && !loaded; ++i) scene.frame();
    EXPECT_TRUE(loaded);
    const eng::NavSystem* nav = scene.world().services().get<eng::NavSystem>();
    LoadedNavigation r;
    if (!nav || !scene.controller()) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded by
        // hand and the empty result returned.
        ADD_FAILURE() << "no navigation or no level";
        return r;
    }
    // The level's own build is asked for as its gameplay starts, and made when a query needs it.
    eng::NavHit hit;
    // The query is made for its effect and its hit is ignored: asking is what gets a due build
    // made. The loop ends once any tiles are counted, or after 1200 frames.
    for (int i = 0; i < 1200 && nav->build_totals().tiles_total == 0; ++i) {
        scene.frame();
        nav->sample_position(eng::Vec3(0.0f), 1.0f, 1u, hit);
    }
    for (auto& slot : scene.controller()->ParkingSlots) {
        eng::NavPath path;
        nav->calculate_path(slot->vehicle->transform().position(),
                            slot->parkingTransform->position(), 1u, path);
        r.paths.push_back(path.status);
        r.lengths.push_back(path.length());
    }
    r.totals = nav->build_totals();  // a query builds what is due first
    return r;
}

TEST(LevelShapes, ALevelLoadedAgainTakesItsFirstNavigationTilesFromTheFirstLoad) {
    const LevelData l = Level("12_four_bays.json");
    // Earlier tests in the same process may have left tiles behind; without clearing them the
    // first load could share some, and its check for zero would fail.
    eng::NavSharedTiles::clear();
    const LoadedNavigation first = LoadAndLookAtNavigation(l);
    EXPECT_GT(first.totals.tiles_built, 0);
    EXPECT_EQ(first.totals.tiles_shared, 0);
    // The first scene was destroyed when its call returned, so whatever this load reuses has
    // outlived the world that built it.
    const LoadedNavigation again = LoadAndLookAtNavigation(l);
    EXPECT_EQ(again.totals.tiles_built, 0) << "no tile is built again";
    EXPECT_GT(again.totals.tiles_shared, 0);
    EXPECT_EQ(again.totals.polygons, first.totals.polygons);
    EXPECT_EQ(again.paths, first.paths);
    // Exact equality again: paths over reused tiles must have the very lengths they had over the
    // tiles built first.
    EXPECT_EQ(again.lengths, first.lengths);
}

}  // namespace
}  // namespace plow
