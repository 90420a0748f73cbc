// Navigation rebuild costs on a car park of the game's size: a 30 x 40 ground plane and the
// game's snow field of 15 x 20 blocks of 2 with 1-unit walls, inside the default 80 x 20 x 80 box.
//   nav_incremental_speedup   a full rebuild over an incremental one after one 2.4 cut (the
//                             copies of the wall mesh made as a kick makes them)
//   nav_cut_vs_raw_full_build one raw Recast build of the same geometry on a single heightfield
//                             (Recast's own solo pipeline as its single-mesh sample runs it:
//                             watershed regions, the same cell size, agent and settings, no
//                             tiles) over the cut's incremental update, side by side
//   nav_first_build_vs_raw    the first full build of the level (no cache, nothing shared) over
//                             that raw build
// The three are timed in the building thread's CPU time (the builds are single-threaded), so a
// busy machine's other work does not land in one side's rounds.
//   nav_main_thread_pause_max the longest main-thread pause of a rebuild: collecting the
//                             sources and kicking the job, or swapping the result in
//   nav_idle_request_us       a request with nothing changed: collecting the sources and
//                             finding that there is nothing to build
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "benchmarks/support/figure.h"
#include "engine/core/shared_assets.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/nav_tile_builder.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "game/snow/trunk_grid.h"

namespace {

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// The calling thread's CPU time in ns: a build's own cost, whatever else the machine runs.
double thread_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

eng::MeshPtr ground_plane() {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{-15, 0, -20}, {-15, 0, 20}, {15, 0, 20}, {15, 0, -20}};
    m->triangles = {0, 1, 3, 3, 1, 2};
    return m;
}

// Block space (x right, y away from the camera, depth up) to the world, as the level lays it out.
eng::Mat4 snow_to_world() {
    eng::Mat4 m = glm::translate(eng::Mat4(1.0f), eng::Vec3(-15, 0, 20));
    return glm::rotate(m, glm::radians(-90.0f), eng::Vec3(1, 0, 0));
}

// The robot's cut: a 24-gon of diameter d at (cx, cy) in block space.
class Circle : public game::IClip {
  public:
    Circle(double cx, double cy, double d) {
        for (int i = 0; i < 24; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / 24.0;
            poly_.push_back(
                {static_cast<ClipperLib::cInt>((cx + 0.5 * d * std::cos(a)) * 100000.0),
                 static_cast<ClipperLib::cInt>((cy + 0.5 * d * std::sin(a)) * 100000.0)});
        }
        const auto h = static_cast<float>(0.5 * d);
        bounds_ = {{static_cast<float>(cx) - h, static_cast<float>(cy) - h},
                   {static_cast<float>(cx) + h, static_cast<float>(cy) + h}};
    }
    game::ClipBounds GetBounds() const override { return bounds_; }
    const game::Polygon& GetVertices() const override { return poly_; }
    eng::MeshPtr GetMesh() const override { return nullptr; }
    bool CheckBlockOverlapping(eng::Vec2, float) const override { return true; }
    void Clip() override {}

  private:
    game::Polygon poly_;
    game::ClipBounds bounds_;
};

// The game's snow field: 15 x 20 blocks of 2 with 1-unit walls, field corner at block space 0.
struct Snow {
    game::TrunkGrid grid;
    Snow() {
        grid.Initialize(2.0f, 15, 20, 1.0f);
        grid.UpdateEdgeMesh();
    }
    void cut(double cx, double cy, double d) {
        grid.ExecuteClip(Circle(cx, cy, d), game::ClipType::Sub, {0.0f, 0.0f});
        grid.UpdateEdgeMesh();
    }
    const eng::MeshPtr& mesh() const { return grid.edgeMesh; }
};

// The build inputs as a kick makes them: the walls copied sharing what `previous` already holds.
std::vector<eng::NavBuildInput> inputs_of(
    const eng::MeshPtr& ground, const eng::MeshPtr& walls,
    const std::vector<eng::NavBuildInput>* previous = nullptr) {
    std::vector<eng::NavBuildInput> in;
    in.push_back({previous ? (*previous)[0].geometry
                           : eng::NavSourceGeometry::copy_of(ground->vertices, ground->triangles),
                  eng::Mat4(1.0f), eng::kNavWalkableArea});
    in.push_back(
        {eng::NavSourceGeometry::copy_of(walls->vertices, walls->triangles,
                                         previous ? (*previous)[1].geometry.get() : nullptr),
         snow_to_world(), eng::kNavWalkableArea});
    return in;
}

// One build of everything on a single heightfield, the way Recast's own sample builds a solo mesh:
// the level's box, every triangle rasterised once, then the same steps and settings as a tile.
std::size_t raw_build(const eng::NavBuildSettings& s, const std::vector<eng::NavBuildInput>& in) {
    std::vector<float> verts;
    std::vector<int> tris;
    for (const eng::NavBuildInput& input : in) {
        const eng::NavSourceGeometry& g = *input.geometry;
        const int base = static_cast<int>(verts.size() / 3);
        for (std::uint32_t v = 0; v < g.vertex_count; ++v) {
            const eng::Vec3 w = eng::Vec3(input.transform * eng::Vec4(g.vertex(v), 1.0f));
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        for (const auto& chunk : g.triangle_chunks)
            for (std::uint32_t i : *chunk) tris.push_back(base + static_cast<int>(i));
    }
    const int nverts = static_cast<int>(verts.size() / 3),
              ntris = static_cast<int>(tris.size() / 3);
    // Winding is not trusted by the game's builder; face every triangle up as it does.
    for (int t = 0; t < ntris; ++t) {
        const float* a = &verts[3 * tris[3 * t]];
        const float* b = &verts[3 * tris[3 * t + 1]];
        const float* c = &verts[3 * tris[3 * t + 2]];
        const float ny = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
        if (ny < 0) std::swap(tris[3 * t + 1], tris[3 * t + 2]);
    }
    const float cs = s.cell_size, ch = s.cell_height;
    const int walkable_height = static_cast<int>(std::ceil(s.agent_height / ch - 1e-3f));
    const int walkable_climb = static_cast<int>(std::floor(s.agent_climb / ch + 1e-3f));
    const int radius = static_cast<int>(std::floor(s.agent_radius / cs + 1e-3f));
    float bmin[3], bmax[3];
    rcCalcBounds(verts.data(), nverts, bmin, bmax);
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, cs, &w, &h);
    rcContext ctx(false);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, cs, ch);
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, s.max_slope, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *hf,
                         walkable_climb);
    rcFilterLowHangingWalkableObstacles(&ctx, walkable_climb, *hf);
    rcFilterLedgeSpans(&ctx, walkable_height, walkable_climb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, walkable_height, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, walkable_height, walkable_climb, *hf, *chf);
    rcFreeHeightField(hf);
    rcErodeWalkableArea(&ctx, radius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, static_cast<int>(s.min_region_area),
                   static_cast<int>(s.merge_region_area));
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, s.max_simplification_error,
                    static_cast<int>(std::floor(s.max_edge_length / cs + 1e-3f)), *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, s.detail_sample_distance, s.detail_sample_max_error,
                          *dmesh);
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_climb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtCreateNavMeshData(&params, &data, &size);
    dtFree(data);
    const auto polys = static_cast<std::size_t>(pmesh->npolys);
    rcFreePolyMeshDetail(dmesh);
    rcFreePolyMesh(pmesh);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
    return polys;
}

void incremental_speedup() {
    const eng::NavBuildSettings settings;
    const eng::Bounds box{{0, 0, 0}, {80, 20, 80}};
    const eng::MeshPtr ground = ground_plane();
    Snow snow;
    snow.cut(9.1, 12.7, 2.4);  // some play has happened already
    const auto before = inputs_of(ground, snow.mesh());
    snow.cut(17.3, 21.9, 2.4);  // the cut being measured
    const auto after = inputs_of(ground, snow.mesh(), &before);

    eng::NavTileBuilder builder;
    eng::NavTileCache warm;
    eng::NavBuildStats stats;
    builder.build(settings, before, box, warm, stats);

    std::vector<double> full, incremental, raw;
    eng::NavBuildStats full_stats, inc_stats;
    std::size_t raw_polygons = 0;
    eng::set_asset_sharing(false);  // a first build from nothing, every round
    for (int round = 0; round < 15; ++round) {
        eng::NavTileCache cold;
        const auto fresh = inputs_of(ground, snow.mesh());
        double t0 = thread_ns();
        builder.build(settings, fresh, box, cold, full_stats);
        full.push_back(thread_ns() - t0);

        t0 = thread_ns();
        raw_polygons = raw_build(settings, fresh);
        raw.push_back(thread_ns() - t0);

        eng::NavTileCache cache = warm;  // the state right after the previous rebuild
        t0 = thread_ns();
        builder.build(settings, after, box, cache, inc_stats);
        incremental.push_back(thread_ns() - t0);
    }
    eng::set_asset_sharing(true);
    const double f = median(full), i = median(incremental), r = median(raw);
    std::printf(
        "full rebuild %.2f ms (%d tiles), incremental %.2f ms (%d of %d tiles rebuilt), "
        "raw single-heightfield build %.2f ms (%zu polygons)\n",
        f / 1e6, full_stats.tiles_built, i / 1e6, inc_stats.tiles_built, inc_stats.tiles_total,
        r / 1e6, raw_polygons);
    bench::figure("nav_incremental_speedup", f / i, "x");
    bench::figure("nav_cut_vs_raw_full_build", r / i, "x");
    bench::figure("nav_first_build_vs_raw", f / r, "x");
}

void main_thread_pause() {
    eng::NavSystem nav;
    eng::World world;
    nav.attach_to(world);
    Snow snow;
    eng::GameObject& ground = world.scene().create("Ground");
    ground.add_component<eng::MeshHolder>(ground_plane());
    ground.add_component<eng::NavMeshSource>();
    eng::GameObject& edge = world.scene().create("EdgeVisual");
    edge.transform().set_position({-15, 0, 20});
    edge.transform().set_rotation(eng::euler_degrees(-90, 0, 0));
    edge.add_component<eng::MeshHolder>(snow.mesh());
    edge.add_component<eng::NavMeshSource>();

    auto data = std::make_shared<eng::NavMeshData>();
    nav.add_data(data);
    std::vector<eng::NavBuildSource> sources;
    const eng::Bounds box{{0, 0, 0}, {80, 20, 80}};
    eng::NavMeshSource::collect(world, sources);
    nav.update_now(data, nav.build_settings(0), sources, box);

    std::vector<double> pauses;
    for (int i = 0; i < 60; ++i) {
        // The robot slides on; each request sees a freshly cut wall mesh.
        snow.cut(3.0 + 0.4 * i, 4.0 + 0.5 * i, 2.4);
        auto t0 = Clock::now();
        eng::NavMeshSource::collect(world, sources);
        eng::NavBuildOperation op = nav.update_async(data, nav.build_settings(0), sources, box);
        const double kick = ns_since(t0);
        nav.wait_for_builds();  // the rest of the frame runs meanwhile
        t0 = Clock::now();
        nav.on_frame_start();
        const double swap = ns_since(t0);
        if (!op.applied()) std::printf("build %d was not applied\n", i);
        pauses.push_back(std::max(kick, swap));
    }
    std::printf("main-thread pause per rebuild: median %.1f us, max %.1f us\n",
                median(pauses) / 1e3, *std::max_element(pauses.begin(), pauses.end()) / 1e3);
    bench::figure("nav_main_thread_pause_max",
                  *std::max_element(pauses.begin(), pauses.end()) / 1e6, "ms");

    // The robot asks every 0.2 s, often with nothing changed since the last request.
    nav.wait_for_builds();
    nav.on_frame_start();
    const double idle = bench::median_ns([&] {
        eng::NavMeshSource::collect(world, sources);
        eng::NavBuildOperation op = nav.update_async(data, nav.build_settings(0), sources, box);
        benchmark::DoNotOptimize(op);
    });
    bench::figure("nav_idle_request_us", idle / 1e3, "us");
    nav.detach_from(world);
}

}  // namespace

int main() {
    incremental_speedup();
    main_thread_pause();
    return 0;
}
