#include "engine/nav/nav_tile_builder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>
#include <recastnavigation/RecastAlloc.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/core/shared_assets.h"
#include "engine/nav/nav_rasterize.h"

namespace eng {

namespace {

// Recast's working memory. A tile build allocates and frees the same few large arrays (heightfield
// columns, span pools, the compact heightfield, contours) every time; left to malloc they go back
// to the system and fault in again at the next tile. Each thread keeps a few freed blocks of each
// power-of-two size for its next build. Installed before main, so every Recast allocation of the
// program comes through here and is freed here.
class RecastBlocks {
  public:
    static void* allocate(std::size_t size, rcAllocHint) {
        const int cls = size_class(size + kHeader);
        Header* h = nullptr;
        if (cls >= 0 && !dead_ && !blocks().free_[cls].empty()) {
            h = static_cast<Header*>(blocks().free_[cls].back());
            blocks().free_[cls].pop_back();
        } else {
            h = static_cast<Header*>(
                std::malloc(cls >= 0 ? std::size_t{1} << (cls + kMinShift) : size + kHeader));
            if (!h) return nullptr;
        }
        h->cls = cls;
        return reinterpret_cast<unsigned char*>(h) + kHeader;
    }
    static void release(void* p) {
        if (!p) return;
        auto* h = reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - kHeader);
        if (h->cls >= 0 && !dead_ && blocks().free_[h->cls].size() < kKept) {
            blocks().free_[h->cls].push_back(h);
            return;
        }
        std::free(h);
    }

  private:
    struct Header {
        int cls;  // -1: a small block straight from malloc
    };
    static constexpr std::size_t kHeader = 16;           // keeps malloc's alignment
    static constexpr int kMinShift = 12, kClasses = 20;  // 4 KiB .. 2 GiB
    static constexpr std::size_t kKept = 6;

    static int size_class(std::size_t n) {
        if (n < (std::size_t{1} << kMinShift)) return -1;
        const int cls = static_cast<int>(std::bit_width(n - 1)) - kMinShift;
        return cls < kClasses ? cls : -1;
    }
    struct Lists {
        std::vector<void*> free_[kClasses];
        ~Lists() {
            dead_ = true;
            for (auto& list : free_)
                for (void* b : list) std::free(b);
        }
    };
    static Lists& blocks() {
        thread_local Lists lists;
        return lists;
    }
    static thread_local bool dead_;  // after the thread's lists are gone, blocks go to malloc
};
thread_local bool RecastBlocks::dead_ = false;

const bool kRecastBlocksInstalled = [] {
    rcAllocSetCustom(&RecastBlocks::allocate, &RecastBlocks::release);
    return true;
}();

constexpr int kMaxTilesPerBuild = 4096;
constexpr double kMaxTileIndex = 1 << 20;

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Cell counts from world lengths. The small slack keeps 0.3 / 0.1 at 3 cells, not 2.
int cells_floor(float length, float cell) {
    return static_cast<int>(std::floor(length / cell + 1e-3f));
}
int cells_ceil(float length, float cell) {
    return static_cast<int>(std::ceil(length / cell - 1e-3f));
}

// Erosion counts the boundary cell itself as the first eroded cell, and the wall's own cells
// reach past the wall line, so flooring the radius keeps the clearance from a wall at about the
// agent's radius. Rounding up would close lanes just wider than a car (a 2.4 cut for radius 0.9).
int walkable_radius_cells(const NavBuildSettings& s) {
    return cells_floor(s.agent_radius, s.cell_size);
}

struct Hasher {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void add(std::uint32_t w) {
        h ^= w;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    void add(float f) { add(std::bit_cast<std::uint32_t>(f)); }
    void add(int i) { add(static_cast<std::uint32_t>(i)); }
};

void hash_settings(Hasher& h, const NavBuildSettings& s) {
    h.add(s.agent_type_id);
    for (float f :
         {s.agent_radius, s.agent_height, s.agent_climb, s.max_slope, s.cell_size, s.cell_height,
          s.min_region_area, s.merge_region_area, s.max_edge_length, s.max_simplification_error,
          s.detail_sample_distance, s.detail_sample_max_error})
        h.add(f);
    h.add(s.tile_size);
}

std::uint64_t tile_key(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(z);
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool lexicographic_less(Vec3 a, Vec3 b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// A triangle's identity: its corners from the smallest one on (winding kept) and its area.
std::uint64_t triangle_hash(const Vec3 (&p)[3], unsigned char area) {
    int first = 0;
    for (int k = 1; k < 3; ++k)
        if (lexicographic_less(p[k], p[first])) first = k;
    Hasher h;
    for (int k = 0; k < 3; ++k) {
        const Vec3& v = p[(first + k) % 3];
        h.add(v.x);
        h.add(v.y);
        h.add(v.z);
    }
    h.add(static_cast<std::uint32_t>(area));
    return h.h;
}

}  // namespace

struct NavSharedTiles::Store {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::shared_ptr<const NavTileCache::Entry>> tiles;
    std::size_t bytes = 0;
};

NavSharedTiles::Store& NavSharedTiles::store() {
    static Store s;
    return s;
}

std::size_t NavSharedTiles::bytes() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.bytes;
}

struct NavTileBuilder::FirstBuild {
    std::uint64_t key = 0;
    NavBuildSettings settings;
    Bounds box;
    std::vector<NavBuildInput> inputs;
    std::vector<std::vector<NavTileCache::PreparedChunk>> prepared;
    std::uint64_t raster = 0;
    struct Tile {
        std::uint64_t at, hash;  // where in the cache, and the tile's key in the shared store
    };
    std::vector<Tile> tiles;  // in the order the mesh adds them
};

struct NavTileBuilder::FirstBuilds {
    std::mutex mutex;
    std::unordered_multimap<std::uint64_t, std::shared_ptr<const FirstBuild>> builds;
    std::size_t bytes = 0;
};

NavTileBuilder::FirstBuilds& NavTileBuilder::first_builds() {
    static FirstBuilds s;
    return s;
}

void NavSharedTiles::clear() {
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        s.tiles.clear();
        s.bytes = 0;
    }
    NavTileBuilder::FirstBuilds& f = NavTileBuilder::first_builds();
    std::lock_guard lock(f.mutex);
    f.builds.clear();
    f.bytes = 0;
}

std::shared_ptr<const NavTileCache::Entry> NavSharedTiles::find(std::uint64_t hash) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.tiles.find(hash);
    return it == s.tiles.end() ? nullptr : it->second;
}

void NavSharedTiles::add(const NavTileCache::Entry& entry) {
    auto copy = std::make_shared<const NavTileCache::Entry>(entry);
    const std::size_t size = sizeof entry + entry.blob.size() +
                             entry.cells.size() * sizeof(std::uint32_t) +
                             entry.spans.size() * sizeof(std::uint64_t) + entry.areas.size();
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.bytes + size > kMaxBytes) return;  // full: later levels build their own
    if (s.tiles.try_emplace(entry.hash, std::move(copy)).second) s.bytes += size;
}

namespace {

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
bool same_chunks(const std::vector<std::shared_ptr<const std::vector<T>>>& a,
                 const std::vector<std::shared_ptr<const std::vector<T>>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !same_bits(*a[i], *b[i])) return false;
    return true;
}

// Bit for bit: a different sign of zero is another triangle to the builder's hashes.
bool same_inputs(const std::vector<NavBuildInput>& a, const std::vector<NavBuildInput>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const NavSourceGeometry &ga = *a[i].geometry, &gb = *b[i].geometry;
        if (a[i].area != b[i].area ||
            std::memcmp(&a[i].transform, &b[i].transform, sizeof(Mat4)) != 0 ||
            ga.vertex_count != gb.vertex_count || ga.triangle_count != gb.triangle_count ||
            !same_chunks(ga.vertex_chunks, gb.vertex_chunks) ||
            !same_chunks(ga.triangle_chunks, gb.triangle_chunks))
            return false;
    }
    return true;
}

bool same_box(const Bounds& a, const Bounds& b) {
    return std::memcmp(&a.center, &b.center, sizeof(Vec3)) == 0 &&
           std::memcmp(&a.size, &b.size, sizeof(Vec3)) == 0;
}

}  // namespace

std::uint64_t NavTileBuilder::first_build_key(const NavBuildSettings& settings,
                                              const std::vector<NavBuildInput>& inputs,
                                              const Bounds& box) {
    Hasher h;
    hash_settings(h, settings);
    for (const Vec3& v : {box.center, box.size}) {
        h.add(v.x);
        h.add(v.y);
        h.add(v.z);
    }
    for (const NavBuildInput& in : inputs) {
        h.add(in.area);
        const float* m = &in.transform[0][0];
        for (int k = 0; k < 16; ++k) h.add(m[k]);
        const NavSourceGeometry& g = *in.geometry;
        h.add(static_cast<std::uint32_t>(g.vertex_count));
        h.add(static_cast<std::uint32_t>(g.triangle_count));
        for (const auto& chunk : g.vertex_chunks)
            for (const Vec3& v : *chunk) {
                h.add(v.x);
                h.add(v.y);
                h.add(v.z);
            }
        for (const auto& chunk : g.triangle_chunks)
            for (std::uint32_t i : *chunk) h.add(i);
    }
    return h.h;
}

bool NavTileBuilder::take_first_build(const NavBuildSettings& settings,
                                      const std::vector<NavBuildInput>& inputs, const Bounds& box,
                                      NavTileCache& cache, std::uint64_t build_id,
                                      std::vector<const NavTileCache::Entry*>& tiles) {
    const std::uint64_t key = first_build_key(settings, inputs, box);
    std::shared_ptr<const FirstBuild> found;
    {
        FirstBuilds& store = first_builds();
        std::lock_guard lock(store.mutex);
        auto [it, end] = store.builds.equal_range(key);
        for (; it != end && !found; ++it) {
            const FirstBuild& f = *it->second;
            if (f.settings == settings && same_box(f.box, box) && same_inputs(f.inputs, inputs))
                found = it->second;
        }
    }
    if (!found) return false;
    std::vector<std::shared_ptr<const NavTileCache::Entry>> entries;
    entries.reserve(found->tiles.size());
    for (const FirstBuild::Tile& t : found->tiles) {
        std::shared_ptr<const NavTileCache::Entry> e = NavSharedTiles::find(t.hash);
        if (!e) return false;
        entries.push_back(std::move(e));
    }
    cache.prepared_ = found->prepared;
    // Prepared from sources equal to these: they now stand for these, as preparing would leave.
    for (std::size_t i = 0; i < cache.prepared_.size(); ++i) {
        const NavSourceGeometry& g = *inputs[i].geometry;
        for (std::size_t c = 0; c < cache.prepared_[i].size(); ++c) {
            NavTileCache::PreparedChunk& p = cache.prepared_[i][c];
            p.triangles = g.triangle_chunks[c];
            for (std::size_t v = 0; v < p.reads.size(); ++v)
                if (p.reads[v]) p.reads[v] = g.vertex_chunks[v];
        }
    }
    cache.raster_ = found->raster;
    tiles.clear();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        NavTileCache::Entry& entry = cache.tiles_[found->tiles[k].at];
        entry = *entries[k];
        entry.build = build_id;
        tiles.push_back(&entry);
    }
    return true;
}

void NavTileBuilder::keep_first_build(const NavBuildSettings& settings,
                                      const std::vector<NavBuildInput>& inputs, const Bounds& box,
                                      const NavTileCache& cache,
                                      const std::vector<std::uint64_t>& tile_order) {
    auto f = std::make_shared<FirstBuild>();
    f->key = first_build_key(settings, inputs, box);
    f->settings = settings;
    f->box = box;
    f->inputs = inputs;
    f->raster = cache.raster_;
    std::size_t bytes = sizeof(FirstBuild);
    for (std::uint64_t at : tile_order) {
        const NavTileCache::Entry& e = cache.tiles_.at(at);
        if (!NavSharedTiles::find(e.hash)) return;  // the store is full: nothing to take later
        f->tiles.push_back({at, e.hash});
    }
    bytes += f->tiles.size() * sizeof(FirstBuild::Tile);
    for (const NavBuildInput& in : inputs)
        bytes += in.geometry->vertex_count * sizeof(Vec3) +
                 in.geometry->triangle_count * 3 * sizeof(std::uint32_t);
    for (const auto& chunks : cache.prepared_)
        for (const NavTileCache::PreparedChunk& p : chunks)
            bytes += sizeof p + p.prepared.size() * sizeof(NavPreparedTriangle) +
                     p.spans.size() * sizeof(NavSpan) + p.refs.size() * sizeof(std::uint32_t) +
                     p.tiles.size() * sizeof(NavTileCache::ChunkTile);
    FirstBuilds& store = first_builds();
    std::lock_guard lock(store.mutex);
    if (store.bytes + bytes > NavSharedTiles::kMaxFirstBuildBytes) return;
    auto [it, end] = store.builds.equal_range(f->key);
    for (; it != end; ++it)
        if (it->second->settings == settings && same_box(it->second->box, box) &&
            same_inputs(it->second->inputs, inputs))
            return;  // another thread kept the same level first
    f->prepared = cache.prepared_;
    store.builds.emplace(f->key, std::move(f));
    store.bytes += bytes;
}

struct NavTileBuilder::Grid {
    SpanGrid raster;  // every triangle's spans, in cells from (ox, oz)
    int ox = 0, oz = 0;
    std::uint64_t key = 0;  // names the raster grid
    int tile = 0;           // tile edge in cells
    int tx0 = 0, tz0 = 0, nx = 0, nz = 0;
    Rect box;        // the build box in raster cells
    int border = 0;  // a tile window's cells around the tile's own
    int margin = 0;  // how far a change of one column reaches through filters and erosion
    int walkable_height = 0, walkable_climb = 0, radius = 0;
    float ymin = 0.0f, ymax = 0.0f;
};

struct NavTileBuilder::TileJob {
    int tx = 0, tz = 0;
    Rect core;    // the tile's own cells, clipped to the box
    Rect window;  // core and border
};

void NavTileBuilder::RegionDeleter::operator()(rcCompactHeightfield* p) const {
    rcFreeCompactHeightfield(p);
}

namespace {

constexpr int kTileBorder = 3;

int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a - 1) / b) - 1;
}

// The raster grid's first cell on an axis whose box starts at cell `lo`: on a world grid of
// 4096 cells, 4096 to 8192 cells before the box, so a box moving about keeps its grid.
int raster_origin(int lo) {
    return 4096 * floor_div(lo + 2048, 4096) - 6144;
}

bool overlaps(const NavPreparedTriangle& t, int x0, int z0, int x1, int z1) {
    return t.span_count > 0 && t.x0 < x1 && t.x1 >= x0 && t.z0 < z1 && t.z1 >= z0;
}

// The Detour mesh joined from the tiles' blobs; an empty mesh when they make none.
template <class Entries>
std::shared_ptr<NavMesh> JoinTiles(float tile_width, const Entries& tiles) {
    std::vector<const std::vector<unsigned char>*> blobs;
    int max_polys = 0;
    for (const auto* entry : tiles)
        if (!entry->blob.empty()) {
            blobs.push_back(&entry->blob);
            max_polys = std::max(max_polys, entry->polygons);
        }
    auto mesh = std::make_shared<NavMesh>();
    if (!mesh->init(tile_width, blobs, max_polys)) mesh = std::make_shared<NavMesh>();
    return mesh;
}

}  // namespace

std::shared_ptr<NavMesh> NavTileBuilder::build(const NavBuildSettings& settings,
                                               const std::vector<NavBuildInput>& inputs,
                                               const Bounds& box, NavTileCache& cache,
                                               NavBuildStats& stats) {
    stats = {};
    auto mesh = std::make_shared<NavMesh>();
    const std::uint64_t build_id = ++cache.builds_;
    const Vec3 bmin = box.min(), bmax = box.max();
    if (!settings.valid() || !finite(bmin) || !finite(bmax) || !(box.size.x > 0.0f) ||
        !(box.size.y > 0.0f) || !(box.size.z > 0.0f)) {
        cache.clear();
        return mesh;
    }
    const float cs = settings.cell_size;
    const int T = settings.tile_size;
    const float tw = cs * static_cast<float>(T);
    const double bx0d = std::floor(bmin.x / cs), bz0d = std::floor(bmin.z / cs);
    const double bx1d = std::ceil(bmax.x / cs), bz1d = std::ceil(bmax.z / cs);
    const double tx0d = std::floor(bx0d / T), tz0d = std::floor(bz0d / T);
    const double nxd = std::ceil(bx1d / T) - tx0d, nzd = std::ceil(bz1d / T) - tz0d;
    // Far from the origin the tile indices would leave int range (and float precision is gone).
    if (nxd < 1 || nzd < 1 || nxd * nzd > kMaxTilesPerBuild || std::fabs(tx0d) > kMaxTileIndex ||
        std::fabs(tz0d) > kMaxTileIndex || bx1d <= bx0d || bz1d <= bz0d) {
        cache.clear();
        return mesh;
    }
    Grid g;
    g.tile = T;
    g.tx0 = static_cast<int>(tx0d);
    g.tz0 = static_cast<int>(tz0d);
    g.nx = static_cast<int>(nxd);
    g.nz = static_cast<int>(nzd);
    g.radius = walkable_radius_cells(settings);
    g.border = kTileBorder;
    g.margin = g.radius + 2;
    g.walkable_height = std::max(1, cells_ceil(settings.agent_height, settings.cell_height));
    g.walkable_climb = cells_floor(settings.agent_climb, settings.cell_height);
    g.ymin = bmin.y;
    g.ymax = bmax.y;
    const int bx0 = static_cast<int>(bx0d), bz0 = static_cast<int>(bz0d);
    g.ox = raster_origin(bx0);
    g.oz = raster_origin(bz0);
    g.box = {bx0 - g.ox, bz0 - g.oz, static_cast<int>(bx1d) - g.ox, static_cast<int>(bz1d) - g.oz};
    // The grid ends a little past the farthest window's margin: what a triangle reaching beyond
    // piles into the last column stays out of every window's reach.
    const int reach = g.border + g.margin + 2;
    SpanGrid& rg = g.raster;
    rg.w = g.box.x1 + reach;
    rg.h = g.box.z1 + reach;
    rg.cs = cs;
    rg.ch = settings.cell_height;
    rg.bmin[0] = static_cast<float>(g.ox) * cs;
    rg.bmin[1] = bmin.y;
    rg.bmin[2] = static_cast<float>(g.oz) * cs;
    rg.bmax[0] = static_cast<float>(g.ox + rg.w) * cs;
    rg.bmax[1] = bmax.y;
    rg.bmax[2] = static_cast<float>(g.oz + rg.h) * cs;
    Hasher origin;  // what a tile's content depends on besides its triangles
    for (int i : {g.ox, g.oz, g.border, g.margin}) origin.add(i);
    for (float f : {bmin.y, bmax.y}) origin.add(f);
    Hasher raster = origin;
    raster.add(rg.w);
    raster.add(rg.h);
    g.key = raster.h | 1;  // never 0, the mark of a chunk not yet rasterised
    const bool regrid = cache.raster_ != g.key;
    // A fresh cache's build is a first build: one made before from the same sources is taken.
    const bool fresh_cache = cache.tiles_.empty() && cache.prepared_.empty() &&
                             std::all_of(inputs.begin(), inputs.end(), [](const NavBuildInput& in) {
                                 return in.geometry != nullptr;
                             });
    if (fresh_cache && asset_sharing()) {
        std::vector<const NavTileCache::Entry*> taken;
        if (take_first_build(settings, inputs, box, cache, build_id, taken)) {
            stats.tiles_total = stats.tiles_shared = static_cast<int>(taken.size());
            mesh = JoinTiles(tw, taken);
            stats.polygons = mesh->polygon_count();
            return mesh;
        }
    }

    // Each source's triangles in world space, with their walkable area decided once; chunks whose
    // inputs did not change since the previous build keep what that build prepared. Triangles
    // that came or went leave their cell boxes in changes_.
    const float walkable_ny = std::cos(settings.max_slope * kDeg2Rad);
    changes_.clear();
    for (std::size_t i = 0; i < cache.prepared_.size(); ++i) {
        const std::size_t keep = i < inputs.size() && inputs[i].geometry
                                     ? inputs[i].geometry->triangle_chunks.size()
                                     : 0;
        for (std::size_t c = keep; c < cache.prepared_[i].size(); ++c) {
            before_.clear();
            after_.clear();
            if (cache.prepared_[i][c].raster == g.key)
                note_triangles(cache.prepared_[i][c], before_);
            add_changes(before_, after_);
        }
    }
    cache.prepared_.resize(inputs.size());
    // Every triangle goes to each tile whose window, widened by the margin, it reaches. A chunk
    // keeps its tile lists (and their hash sums) while it and the tile grid stay the same.
    Hasher bins = raster;
    for (int i : {g.tx0, g.tz0, g.nx, g.nz, T}) bins.add(i);
    const std::uint64_t bin_key = bins.h | 1;  // never 0, the mark of a chunk not yet binned
    const std::size_t tile_count = static_cast<std::size_t>(g.nx) * g.nz;
    tile_sums_.assign(tile_count, {});
    tile_parts_.resize(tile_count);
    for (auto& parts : tile_parts_) parts.clear();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const NavBuildInput& in = inputs[i];
        std::vector<NavTileCache::PreparedChunk>& chunks = cache.prepared_[i];
        if (!in.geometry) {
            chunks.clear();
            continue;
        }
        chunks.resize(in.geometry->triangle_chunks.size());
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            NavTileCache::PreparedChunk& chunk = chunks[c];
            const bool valid = prepared_still_valid(chunk, in, c, walkable_ny);
            if (!valid || chunk.raster != g.key) {
                before_.clear();
                after_.clear();
                // A triangle kept through the change keeps its spans.
                const bool same_grid = chunk.raster == g.key;
                if (same_grid) {
                    note_triangles(chunk, before_);
                    old_spans_.swap(chunk.spans);
                }
                if (!valid) prepare(chunk, in, c, walkable_ny);
                rasterize(chunk, rg, same_grid);
                chunk.raster = g.key;
                chunk.grid = 0;
                if (!regrid) {
                    note_triangles(chunk, after_);
                    add_changes(before_, after_);
                }
            }
            if (chunk.grid != bin_key) {
                bin_chunk(chunk, g);
                chunk.grid = bin_key;
            }
            for (const NavTileCache::ChunkTile& ct : chunk.tiles) {
                TileSum& sum = tile_sums_[ct.tile];
                sum.sum += ct.sum;
                sum.mix ^= ct.mix;
                sum.count += ct.count;
                tile_parts_[ct.tile].push_back({&chunk, &ct});
            }
        }
    }

    // Which tiles changed, by key.
    Hasher base_hash = origin;
    hash_settings(base_hash, settings);
    const bool first_build = cache.tiles_.empty();
    const bool sharing = asset_sharing();
    struct Pending {
        TileJob job;
        NavTileCache::Entry* entry;
    };
    std::vector<Pending> pending;
    std::vector<NavTileCache::Entry*> used;
    std::vector<std::uint64_t> used_at;  // their places in the cache
    bool whole = regrid || first_build;  // rebuild the whole level's heightfield, not a part
    for (int z = 0; z < g.nz; ++z) {
        for (int x = 0; x < g.nx; ++x) {
            const std::size_t tile = static_cast<std::size_t>(z) * g.nx + x;
            const TileSum& sums = tile_sums_[tile];
            if (sums.count == 0) continue;
            TileJob job;
            job.tx = g.tx0 + x;
            job.tz = g.tz0 + z;
            job.core = {std::max(g.box.x0, job.tx * T - g.ox),
                        std::max(g.box.z0, job.tz * T - g.oz),
                        std::min(g.box.x1, (job.tx + 1) * T - g.ox),
                        std::min(g.box.z1, (job.tz + 1) * T - g.oz)};
            if (job.core.empty()) continue;
            job.window = {job.core.x0 - g.border, job.core.z0 - g.border, job.core.x1 + g.border,
                          job.core.z1 + g.border};

            // The tile's key is the set of its triangles, not their order: the snow field re-emits
            // a clipped block's untouched outline from another start point, and that must not
            // count as a change.
            Hasher h = base_hash;
            for (int i : {job.core.x0, job.core.z0, job.core.x1, job.core.z1}) h.add(i);
            h.add(static_cast<std::uint32_t>(sums.sum));
            h.add(static_cast<std::uint32_t>(sums.sum >> 32));
            h.add(static_cast<std::uint32_t>(sums.mix));
            h.add(static_cast<std::uint32_t>(sums.mix >> 32));
            h.add(static_cast<int>(sums.count));

            auto [it, inserted] = cache.tiles_.try_emplace(tile_key(job.tx, job.tz));
            NavTileCache::Entry& entry = it->second;
            std::shared_ptr<const NavTileCache::Entry> shared;
            if (!inserted && entry.hash == h.h) {
                ++stats.tiles_reused;
            } else if (sharing && (shared = NavSharedTiles::find(h.h))) {
                entry = *shared;
                ++stats.tiles_shared;
            } else {
                // Only the part of a window that a change reached is made again; a window not
                // kept from the last build must be made whole.
                const Rect& w = job.window;
                if (entry.window_grid != g.key || entry.x0 != w.x0 || entry.z0 != w.z0 ||
                    entry.w != w.x1 - w.x0 || entry.h != w.z1 - w.z0)
                    whole = true;
                entry.hash = h.h;
                pending.push_back({job, &entry});
            }
            entry.build = build_id;
            ++stats.tiles_total;
            used.push_back(&entry);
            used_at.push_back(tile_key(job.tx, job.tz));
        }
    }

    if (!pending.empty()) {
        // The cells a change can reach: the changed triangles' boxes and the margin; they are
        // made from a heightfield reaching a margin further, so that its own edge is out of reach.
        Rect fresh;
        if (!whole) {
            fresh = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                     std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
            for (const Rect& r : changes_) {
                fresh.x0 = std::min(fresh.x0, r.x0 - g.margin);
                fresh.z0 = std::min(fresh.z0, r.z0 - g.margin);
                fresh.x1 = std::max(fresh.x1, r.x1 + g.margin);
                fresh.z1 = std::max(fresh.z1, r.z1 + g.margin);
            }
            // A change wider than half the level costs about what the whole does.
            const double part = static_cast<double>(fresh.x1 - fresh.x0 + 2 * g.margin) *
                                (fresh.z1 - fresh.z0 + 2 * g.margin);
            const double all = static_cast<double>(g.box.x1 - g.box.x0 + 2 * reach) *
                               (g.box.z1 - g.box.z0 + 2 * reach);
            if (fresh.empty() || part > 0.5 * all) whole = true;
        }
        Rect region;
        if (whole) {
            fresh = {0, 0, rg.w, rg.h};
            // Columns no triangle reaches hold nothing, and an empty neighbour weighs in filters
            // and erosion as the heightfield's edge does: the region ends at the triangles.
            region = {rg.w, rg.h, 0, 0};
            for (const auto& chunks : cache.prepared_)
                for (const NavTileCache::PreparedChunk& chunk : chunks)
                    for (const NavPreparedTriangle& t : chunk.prepared) {
                        if (t.span_count == 0) continue;
                        region.x0 = std::min(region.x0, t.x0);
                        region.z0 = std::min(region.z0, t.z0);
                        region.x1 = std::max(region.x1, t.x1 + 1);
                        region.z1 = std::max(region.z1, t.z1 + 1);
                    }
        } else {
            region = {std::max(0, fresh.x0 - g.margin), std::max(0, fresh.z0 - g.margin),
                      std::min(rg.w, fresh.x1 + g.margin), std::min(rg.h, fresh.z1 + g.margin)};
        }
        const bool region_ok = region.empty() || build_region(settings, g, region, cache);
        if (region.empty()) region_rect_ = {};
        // What a tile's polygons depend on besides its window.
        Hasher made = base_hash;
        made.add(static_cast<std::uint32_t>(g.key));
        made.add(static_cast<std::uint32_t>(g.key >> 32));
        const std::uint64_t made_with = made.h | 1;
        for (const Pending& p : pending) {
            NavTileCache::Entry& entry = *p.entry;
            // A change near a tile (within the margin) need not reach its window: a window the
            // same cell for cell as the one its polygons were made from gives those polygons.
            const bool made_here = entry.made_with == made_with;
            const bool same_window = region_ok && compose_window(g, p.job, fresh, entry);
            if (same_window && made_here) {
                ++stats.tiles_built;
                if (sharing && first_build) NavSharedTiles::add(entry);
                continue;
            }
            entry.made_with = 0;
            if (!region_ok || !build_tile(settings, g, p.job, entry)) {
                entry.blob.clear();
                entry.polygons = 0;
                entry.window_grid = 0;
            } else {
                entry.made_with = made_with;
            }
            ++stats.tiles_built;
            if (sharing && first_build) NavSharedTiles::add(entry);
        }
    }
    cache.raster_ = g.key;

    mesh = JoinTiles(tw, used);
    std::erase_if(cache.tiles_, [build_id](const auto& kv) { return kv.second.build != build_id; });
    stats.polygons = mesh->polygon_count();
    if (fresh_cache && sharing) keep_first_build(settings, inputs, box, cache, used_at);
    return mesh;
}

void NavTileBuilder::note_triangles(const NavTileCache::PreparedChunk& p,
                                    std::vector<TriangleNote>& out) const {
    for (const NavPreparedTriangle& t : p.prepared)
        if (t.span_count > 0)
            out.push_back(
                {t.hash, Rect{t.x0, t.z0, t.x1 + 1, t.z1 + 1}, t.span_first, t.span_count});
    std::sort(out.begin(), out.end(),
              [](const TriangleNote& a, const TriangleNote& b) { return a.hash < b.hash; });
}

void NavTileBuilder::add_changes(const std::vector<TriangleNote>& before,
                                 const std::vector<TriangleNote>& after) {
    auto a = before.begin(), b = after.begin();
    while (a != before.end() || b != after.end()) {
        if (b == after.end() || (a != before.end() && a->hash < b->hash)) {
            changes_.push_back((a++)->box);
        } else if (a == before.end() || b->hash < a->hash) {
            changes_.push_back((b++)->box);
        } else {
            ++a;
            ++b;
        }
    }
}

void NavTileBuilder::bin_chunk(NavTileCache::PreparedChunk& chunk, const Grid& g) {
    // Two passes, counting then placing, so each tile's triangles stay in chunk order.
    const int nx = g.nx, nz = g.nz, reach = g.border + g.margin;
    ranges_.clear();
    counts_.assign(static_cast<std::size_t>(nx) * nz, 0);
    for (std::size_t i = 0; i < chunk.prepared.size(); ++i) {
        const NavPreparedTriangle& t = chunk.prepared[i];
        if (t.span_count == 0) continue;
        const int x_lo = floor_div(t.x0 + g.ox - reach, g.tile) - g.tx0,
                  x_hi = floor_div(t.x1 + g.ox + reach, g.tile) - g.tx0,
                  z_lo = floor_div(t.z0 + g.oz - reach, g.tile) - g.tz0,
                  z_hi = floor_div(t.z1 + g.oz + reach, g.tile) - g.tz0;
        if (x_hi < 0 || z_hi < 0 || x_lo >= nx || z_lo >= nz) continue;
        TileRange r;
        r.triangle = static_cast<std::uint32_t>(i);
        r.x_lo = std::max(x_lo, 0);
        r.x_hi = std::min(x_hi, nx - 1);
        r.z_lo = std::max(z_lo, 0);
        r.z_hi = std::min(z_hi, nz - 1);
        for (int z = r.z_lo; z <= r.z_hi; ++z)
            for (int x = r.x_lo; x <= r.x_hi; ++x) ++counts_[static_cast<std::size_t>(z) * nx + x];
        ranges_.push_back(r);
    }
    chunk.tiles.clear();
    std::uint32_t total = 0;
    for (std::size_t t = 0; t < counts_.size(); ++t) {
        if (counts_[t] == 0) continue;
        chunk.tiles.push_back({static_cast<std::uint32_t>(t), 0, 0, total, 0});
        total += counts_[t];
        counts_[t] = static_cast<std::uint32_t>(chunk.tiles.size());  // 1 + its ChunkTile
    }
    chunk.refs.resize(total);
    for (const TileRange& r : ranges_) {
        const std::uint64_t hash = chunk.prepared[r.triangle].hash;
        for (int z = r.z_lo; z <= r.z_hi; ++z)
            for (int x = r.x_lo; x <= r.x_hi; ++x) {
                NavTileCache::ChunkTile& ct =
                    chunk.tiles[counts_[static_cast<std::size_t>(z) * nx + x] - 1];
                chunk.refs[ct.first + ct.count++] = r.triangle;
                ct.sum += hash;
                ct.mix ^= hash * 0x9E3779B97F4A7C15ull;
            }
    }
}

bool NavTileBuilder::prepared_still_valid(const NavTileCache::PreparedChunk& p,
                                          const NavBuildInput& in, std::size_t chunk,
                                          float walkable_ny) {
    const NavSourceGeometry& g = *in.geometry;
    if (p.triangles != g.triangle_chunks[chunk] || p.transform != in.transform ||
        p.area != in.area || p.walkable_ny != walkable_ny)
        return false;
    for (std::size_t v = 0; v < p.reads.size(); ++v)
        if (p.reads[v] && (v >= g.vertex_chunks.size() || p.reads[v] != g.vertex_chunks[v]))
            return false;
    return true;
}

void NavTileBuilder::prepare(NavTileCache::PreparedChunk& p, const NavBuildInput& in,
                             std::size_t chunk, float walkable_ny) {
    const NavSourceGeometry& g = *in.geometry;
    p.triangles = g.triangle_chunks[chunk];
    p.transform = in.transform;
    p.area = in.area;
    p.walkable_ny = walkable_ny;
    p.reads.assign(g.vertex_chunks.size(), nullptr);
    p.prepared.clear();
    p.grid = 0;
    p.raster = 0;
    p.spans.clear();
    const unsigned char area =
        static_cast<unsigned char>(std::clamp(in.area, 0, kNavMaxAreas - 1) + 1);
    const std::vector<std::uint32_t>& t = *p.triangles;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const std::uint32_t idx[3] = {t[i], t[i + 1], t[i + 2]};
        if (idx[0] >= g.vertex_count || idx[1] >= g.vertex_count || idx[2] >= g.vertex_count)
            continue;
        // Three times the same corner is a placeholder (a mesh keeps room to grow that way).
        if (idx[0] == idx[1] && idx[1] == idx[2]) continue;
        Vec3 w[3];
        for (int k = 0; k < 3; ++k) {
            const std::size_t c = idx[k] / NavSourceGeometry::kChunkVertices;
            p.reads[c] = g.vertex_chunks[c];
            w[k] = Vec3(in.transform * Vec4(g.vertex(idx[k]), 1.0f));
        }
        if (!finite(w[0]) || !finite(w[1]) || !finite(w[2])) continue;
        const Vec3 n = glm::cross(w[1] - w[0], w[2] - w[0]);
        const float len = glm::length(n);
        // Winding is not trusted: a ground quad facing down is still ground.
        const bool walkable = len > 0.0f && std::fabs(n.y) / len >= walkable_ny;
        NavPreparedTriangle& out = p.prepared.emplace_back();
        for (int k = 0; k < 3; ++k) {
            out.corners[k * 3] = w[k].x;
            out.corners[k * 3 + 1] = w[k].y;
            out.corners[k * 3 + 2] = w[k].z;
        }
        out.area = walkable ? area : RC_NULL_AREA;
        out.hash = triangle_hash(w, out.area);
        const Vec3 lo = glm::min(w[0], glm::min(w[1], w[2])),
                   hi = glm::max(w[0], glm::max(w[1], w[2]));
        const float box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
        std::copy(std::begin(box), std::end(box), out.box);
    }
}

namespace {
bool all_within_limits(const Vec3* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        // Written so that NaN fails too.
        if (!(std::fabs(v[i].x) <= kNavMaxSourceCoordinate &&
              std::fabs(v[i].y) <= kNavMaxSourceCoordinate &&
              std::fabs(v[i].z) <= kNavMaxSourceCoordinate))
            return false;
    return true;
}

// Splits data[0, size) into chunks of per_chunk elements; a chunk equal to the one at its place in
// `previous` is shared instead of copied. on_copy(first, count) sees each chunk copied anew.
template <class T, class OnCopy>
void copy_chunks(const T* data, std::size_t size, std::size_t per_chunk,
                 const std::vector<std::shared_ptr<const std::vector<T>>>* previous,
                 std::vector<std::shared_ptr<const std::vector<T>>>& out, std::vector<char>* reused,
                 OnCopy on_copy) {
    const std::size_t n = (size + per_chunk - 1) / per_chunk;
    out.resize(n);
    if (reused) reused->assign(n, 0);
    for (std::size_t c = 0; c < n; ++c) {
        const T* first = data + c * per_chunk;
        const std::size_t count = std::min(per_chunk, size - c * per_chunk);
        if (previous && c < previous->size()) {
            const std::vector<T>& old = *(*previous)[c];
            if (old.size() == count && std::memcmp(old.data(), first, count * sizeof(T)) == 0) {
                out[c] = (*previous)[c];
                if (reused) (*reused)[c] = 1;
                continue;
            }
        }
        out[c] = std::make_shared<const std::vector<T>>(first, first + count);
        on_copy(first, count);
    }
}
}  // namespace

std::shared_ptr<NavSourceGeometry> NavSourceGeometry::copy_of(
    const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& triangles,
    const NavSourceGeometry* previous) {
    auto g = std::make_shared<NavSourceGeometry>();
    g->vertex_count = vertices.size();
    g->triangle_count = triangles.size() / 3;
    // Only chunks copied anew are checked; a shared one keeps the verdict it had.
    std::vector<char> reused;
    copy_chunks(vertices.data(), vertices.size(), kChunkVertices,
                previous ? &previous->vertex_chunks : nullptr, g->vertex_chunks, &reused,
                [&](const Vec3* first, std::size_t count) {
                    if (!all_within_limits(first, count))
                        g->bad_vertex_chunks.push_back(
                            static_cast<std::size_t>(first - vertices.data()) / kChunkVertices);
                });
    if (previous)
        for (std::size_t c : previous->bad_vertex_chunks)
            if (c < reused.size() && reused[c]) g->bad_vertex_chunks.push_back(c);
    copy_chunks(triangles.data(), g->triangle_count * 3, kChunkTriangles * 3,
                previous ? &previous->triangle_chunks : nullptr, g->triangle_chunks, nullptr,
                [](const std::uint32_t*, std::size_t) {});
    return g;
}

void NavTileBuilder::rasterize(NavTileCache::PreparedChunk& p, const SpanGrid& grid, bool reuse) {
    p.spans.clear();
    for (NavPreparedTriangle& t : p.prepared) {
        t.span_first = static_cast<std::uint32_t>(p.spans.size());
        // before_ holds the chunk's triangles as they were, by hash.
        const auto kept = reuse ? std::lower_bound(before_.begin(), before_.end(), t.hash,
                                                   [](const TriangleNote& n, std::uint64_t h) {
                                                       return n.hash < h;
                                                   })
                                : before_.end();
        if (kept != before_.end() && kept->hash == t.hash) {
            p.spans.insert(p.spans.end(), old_spans_.begin() + kept->first,
                           old_spans_.begin() + kept->first + kept->count);
            t.span_count = kept->count;
            t.x0 = kept->box.x0;
            t.z0 = kept->box.z0;
            t.x1 = kept->box.x1 - 1;
            t.z1 = kept->box.z1 - 1;
            continue;
        }
        rasterize_spans(t.corners, t.corners + 3, t.corners + 6, grid, p.spans);
        t.span_count = static_cast<std::uint32_t>(p.spans.size()) - t.span_first;
        t.x0 = t.z0 = std::numeric_limits<int>::max();
        t.x1 = t.z1 = -1;
        for (std::uint32_t i = t.span_first; i < t.span_first + t.span_count; ++i) {
            const NavSpan& s = p.spans[i];
            t.x0 = std::min(t.x0, static_cast<int>(s.x));
            t.x1 = std::max(t.x1, static_cast<int>(s.x));
            t.z0 = std::min(t.z0, static_cast<int>(s.z));
            t.z1 = std::max(t.z1, static_cast<int>(s.z));
        }
        if (t.span_count == 0) t.x0 = t.z0 = 0;
    }
}

bool NavTileBuilder::build_region(const NavBuildSettings& s, const Grid& g, const Rect& r,
                                  const NavTileCache& cache) {
    region_chf_.reset();
    region_rect_ = r;
    // Every triangle reaching the region, in an order fixed by the set alone (row, column, then
    // hash), so that a column's spans merge the same way whichever region it is built in, and
    // neighbouring triangles are added one after another.
    region_.clear();
    for (const auto& chunks : cache.prepared_)
        for (const NavTileCache::PreparedChunk& chunk : chunks)
            for (const NavPreparedTriangle& t : chunk.prepared)
                if (overlaps(t, r.x0, r.z0, r.x1, r.z1))
                    region_.push_back({t.z0, t.x0, t.hash, &t, &chunk});
    std::sort(region_.begin(), region_.end(), [](const RegionTriangle& a, const RegionTriangle& b) {
        if (a.z0 != b.z0) return a.z0 < b.z0;
        if (a.x0 != b.x0) return a.x0 < b.x0;
        return a.hash < b.hash;
    });

    const int w = r.x1 - r.x0, h = r.z1 - r.z0;
    const float cs = s.cell_size;
    const float hbmin[3] = {g.raster.bmin[0] + static_cast<float>(r.x0) * cs, g.ymin,
                            g.raster.bmin[2] + static_cast<float>(r.z0) * cs};
    const float hbmax[3] = {hbmin[0] + static_cast<float>(w) * cs, g.ymax,
                            hbmin[2] + static_cast<float>(h) * cs};
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, w, h, hbmin, hbmax, cs, s.cell_height)) return false;
    for (const RegionTriangle& rt : region_) {
        const NavPreparedTriangle* t = rt.triangle;
        const NavTileCache::PreparedChunk* chunk = rt.chunk;
        const NavSpan* first = chunk->spans.data() + t->span_first;
        const NavSpan* last = first + t->span_count;
        const bool inside = t->x0 >= r.x0 && t->x1 < r.x1 && t->z0 >= r.z0 && t->z1 < r.z1;
        if (!inside)  // spans run row by row: skip to the region's first row
            first = std::lower_bound(first, last, r.z0, [](const NavSpan& sp, int z) {
                return static_cast<int>(sp.z) < z;
            });
        for (const NavSpan* sp = first; sp != last; ++sp) {
            const int x = static_cast<int>(sp->x), z = static_cast<int>(sp->z);
            if (!inside) {
                if (z >= r.z1) break;
                if (x < r.x0 || x >= r.x1) continue;
            }
            if (!add_span(*hf, x - r.x0, z - r.z0, sp->smin, sp->smax, t->area, g.walkable_climb))
                return false;
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, g.walkable_climb, *hf);
    rcFilterLedgeSpans(&ctx, g.walkable_height, g.walkable_climb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, g.walkable_height, *hf);
    region_chf_.reset(rcAllocCompactHeightfield());
    if (!region_chf_ ||
        !rcBuildCompactHeightfield(&ctx, g.walkable_height, g.walkable_climb, *hf, *region_chf_) ||
        !rcErodeWalkableArea(&ctx, g.radius, *region_chf_)) {
        region_chf_.reset();
        return false;
    }
    return true;
}

namespace {
static_assert(sizeof(rcCompactCell) == sizeof(std::uint32_t));
static_assert(sizeof(rcCompactSpan) == sizeof(std::uint64_t));
}  // namespace

bool NavTileBuilder::compose_window(const Grid& g, const TileJob& job, const Rect& fresh,
                                    NavTileCache::Entry& e) {
    const Rect& w = job.window;
    const int W = w.x1 - w.x0, H = w.z1 - w.z0;
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(W) * H);
    std::vector<std::uint64_t> spans;
    std::vector<unsigned char> areas;
    spans.reserve(e.spans.size());
    areas.reserve(e.areas.size());
    const rcCompactHeightfield* L = region_chf_.get();
    const Rect& lr = region_rect_;
    // Copies cells [x0, x1) of row z from a source laid out row by row (cells, then the spans
    // and areas they index); a null source gives empty cells.
    auto copy = [&](int x0, int x1, int z, const void* src_cells, const void* src_spans,
                    const unsigned char* src_areas) {
        if (x1 <= x0) return;
        std::uint32_t* out = &cells[static_cast<std::size_t>(x0 - w.x0) + (z - w.z0) * W];
        if (!src_cells) {  // empty cells, indexing where the next spans go
            rcCompactCell c;
            c.index = static_cast<unsigned>(spans.size());
            c.count = 0;
            for (int i = 0; i < x1 - x0; ++i) std::memcpy(out + i, &c, sizeof c);
            return;
        }
        // Recast leaves a column without spans at index 0: the run's spans lie between its
        // first and last cells that have some.
        const auto* src = static_cast<const rcCompactCell*>(src_cells);
        std::size_t from = 0, to = 0;
        bool any = false;
        for (int i = 0; i < x1 - x0; ++i) {
            rcCompactCell c;
            std::memcpy(&c, src + i, sizeof c);
            if (c.count == 0) continue;
            if (!any) from = c.index;
            any = true;
            to = std::size_t{c.index} + c.count;
        }
        const std::size_t base = spans.size();
        std::size_t next = from;  // where the cells seen so far end
        for (int i = 0; i < x1 - x0; ++i) {
            rcCompactCell c;
            std::memcpy(&c, src + i, sizeof c);
            if (c.count > 0) {
                c.index = static_cast<unsigned>(base + (c.index - from));
                next = std::size_t{c.index} - base + from + c.count;
            } else {
                c.index = static_cast<unsigned>(base + (next - from));
            }
            std::memcpy(out + i, &c, sizeof c);
        }
        if (!any) return;
        const auto* sp = static_cast<const std::uint64_t*>(src_spans);
        spans.insert(spans.end(), sp + from, sp + to);
        areas.insert(areas.end(), src_areas + from, src_areas + to);
    };
    auto copy_fresh = [&](int x0, int x1, int z) {
        const int a = std::max(x0, lr.x0), b = std::min(x1, lr.x1);
        if (!L || z < lr.z0 || z >= lr.z1 || b <= a) {
            copy(x0, x1, z, nullptr, nullptr, nullptr);
            return;
        }
        copy(x0, a, z, nullptr, nullptr, nullptr);
        copy(a, b, z, L->cells + (a - lr.x0) + (z - lr.z0) * L->width, L->spans, L->areas);
        copy(b, x1, z, nullptr, nullptr, nullptr);
    };
    auto copy_kept = [&](int x0, int x1, int z) {
        copy(x0, x1, z, e.cells.data() + (x0 - w.x0) + static_cast<std::size_t>(z - w.z0) * W,
             e.spans.data(), e.areas.data());
    };
    for (int z = w.z0; z < w.z1; ++z) {
        if (z < fresh.z0 || z >= fresh.z1) {
            copy_kept(w.x0, w.x1, z);
            continue;
        }
        const int a = std::clamp(fresh.x0, w.x0, w.x1), b = std::clamp(fresh.x1, w.x0, w.x1);
        copy_kept(w.x0, a, z);
        copy_fresh(a, b, z);
        copy_kept(b, w.x1, z);
    }
    // The window's edge: no neighbour beyond it.
    auto cut_edge = [&](int x, int z) {
        rcCompactCell c;
        std::memcpy(&c, &cells[static_cast<std::size_t>(x - w.x0) + (z - w.z0) * W], sizeof c);
        for (std::size_t i = c.index; i < std::size_t{c.index} + c.count; ++i) {
            rcCompactSpan sp;
            std::memcpy(&sp, &spans[i], sizeof sp);
            for (int dir = 0; dir < 4; ++dir) {
                const int nx = x + rcGetDirOffsetX(dir), nz = z + rcGetDirOffsetY(dir);
                if (nx < w.x0 || nz < w.z0 || nx >= w.x1 || nz >= w.z1)
                    rcSetCon(sp, dir, RC_NOT_CONNECTED);
            }
            std::memcpy(&spans[i], &sp, sizeof sp);
        }
    };
    for (int x = w.x0; x < w.x1; ++x) {
        cut_edge(x, w.z0);
        cut_edge(x, w.z1 - 1);
    }
    for (int z = w.z0 + 1; z < w.z1 - 1; ++z) {
        cut_edge(w.x0, z);
        cut_edge(w.x1 - 1, z);
    }
    const bool same = e.window_grid == g.key && e.x0 == w.x0 && e.z0 == w.z0 && e.w == W &&
                      e.h == H && e.cells == cells && e.spans == spans && e.areas == areas;
    e.cells.swap(cells);
    e.spans.swap(spans);
    e.areas.swap(areas);
    e.window_grid = g.key;
    e.x0 = w.x0;
    e.z0 = w.z0;
    e.w = W;
    e.h = H;
    return same;
}

// Whether every walkable span of a window's own cells lies in a group, connected through its
// neighbours, of fewer than `min_area` spans that reaches no walkable span of the border. Recast's
// region step removes such groups (it counts a group across regions of any area), and the border
// makes no polygons, so then the window gives none.
bool NavTileBuilder::only_small_islands(const NavTileCache::Entry& e, int w, int h, int border,
                                        int min_area) {
    const std::size_t n = e.spans.size();
    std::vector<char> seen(n, 0);
    std::vector<std::uint32_t> stack;
    auto cell_of = [&](int x, int z) {
        rcCompactCell c;
        std::memcpy(&c, &e.cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(z) * w],
                    sizeof c);
        return c;
    };
    auto in_core = [&](int x, int z) {
        return x >= border && z >= border && x < w - border && z < h - border;
    };
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell c = cell_of(x, z);
            const std::uint32_t first = c.index, last = first + c.count;
            for (std::uint32_t i = first; i < last; ++i) {
                // The border's own spans make no polygons; a group reaching them is kept.
                if (e.areas[i] == RC_NULL_AREA || seen[i] || !in_core(x, z)) continue;
                int count = 0;
                seen[i] = 1;
                stack.assign(1, i);
                // Each stacked span with its cell, found again from the span index.
                std::vector<std::pair<int, int>> where(1, {x, z});
                while (!stack.empty()) {
                    const std::uint32_t si = stack.back();
                    const auto [sx, sz] = where.back();
                    stack.pop_back();
                    where.pop_back();
                    if (++count >= min_area) return false;
                    rcCompactSpan sp;
                    std::memcpy(&sp, &e.spans[si], sizeof sp);
                    for (int dir = 0; dir < 4; ++dir) {
                        const int con = rcGetCon(sp, dir);
                        if (con == RC_NOT_CONNECTED) continue;
                        const int nx = sx + rcGetDirOffsetX(dir), nz = sz + rcGetDirOffsetY(dir);
                        const std::uint32_t ni = cell_of(nx, nz).index + static_cast<unsigned>(con);
                        if (e.areas[ni] == RC_NULL_AREA || seen[ni]) continue;
                        if (!in_core(nx, nz)) return false;
                        seen[ni] = 1;
                        stack.push_back(ni);
                        where.push_back({nx, nz});
                    }
                }
            }
        }
    return true;
}

bool NavTileBuilder::build_tile(const NavBuildSettings& s, const Grid& g, const TileJob& job,
                                NavTileCache::Entry& entry) {
    std::vector<unsigned char>& blob = entry.blob;
    int& polygons = entry.polygons;
    blob.clear();
    polygons = 0;
    // Nothing walkable left in the window (all of it snow, or eroded), or only islands that the
    // region step drops: no polygons.
    if (only_small_islands(entry, job.window.x1 - job.window.x0, job.window.z1 - job.window.z0,
                           g.border, static_cast<int>(s.min_region_area)))
        return true;
    const float cs = s.cell_size, ch = s.cell_height;
    const Rect& w = job.window;

    rcContext ctx(false);
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf) return false;
    chf->width = w.x1 - w.x0;
    chf->height = w.z1 - w.z0;
    chf->spanCount = static_cast<int>(entry.spans.size());
    chf->walkableHeight = g.walkable_height;
    chf->walkableClimb = g.walkable_climb;
    chf->borderSize = 0;
    chf->maxDistance = 0;
    chf->maxRegions = 0;
    chf->bmin[0] = static_cast<float>(w.x0 + g.ox) * cs;
    chf->bmin[1] = g.ymin;
    chf->bmin[2] = static_cast<float>(w.z0 + g.oz) * cs;
    chf->bmax[0] = static_cast<float>(w.x1 + g.ox) * cs;
    chf->bmax[1] = g.ymax + static_cast<float>(g.walkable_height) * ch;
    chf->bmax[2] = static_cast<float>(w.z1 + g.oz) * cs;
    chf->cs = cs;
    chf->ch = ch;
    const std::size_t ncells = entry.cells.size(), nspans = entry.spans.size();
    chf->cells = static_cast<rcCompactCell*>(
        rcAlloc(sizeof(rcCompactCell) * std::max<std::size_t>(ncells, 1), RC_ALLOC_PERM));
    chf->spans = static_cast<rcCompactSpan*>(
        rcAlloc(sizeof(rcCompactSpan) * std::max<std::size_t>(nspans, 1), RC_ALLOC_PERM));
    chf->areas =
        static_cast<unsigned char*>(rcAlloc(std::max<std::size_t>(nspans, 1), RC_ALLOC_PERM));
    if (!chf->cells || !chf->spans || !chf->areas) return false;
    std::memcpy(chf->cells, entry.cells.data(), sizeof(rcCompactCell) * ncells);
    std::memcpy(chf->spans, entry.spans.data(), sizeof(rcCompactSpan) * nspans);
    std::memcpy(chf->areas, entry.areas.data(), nspans);

    if (!rcBuildRegionsMonotone(&ctx, *chf, g.border, static_cast<int>(s.min_region_area),
                                static_cast<int>(s.merge_region_area)))
        return false;

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, s.max_simplification_error,
                                  cells_floor(s.max_edge_length, cs), *cset))
        return false;
    if (cset->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) return false;
    if (pmesh->npolys == 0) return true;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    const float sample_dist =
        s.detail_sample_distance < 0.9f * cs ? 0.0f : s.detail_sample_distance;
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, sample_dist, s.detail_sample_max_error, *dmesh))
        return false;

    // Recast reports a floor one cell height above where it lies (a span's top is rounded up a
    // whole cell). Lower the tile by that cell so a slot point on the ground samples at distance 0.
    pmesh->bmin[1] -= ch;
    pmesh->bmax[1] -= ch;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= ch;

    for (int i = 0; i < pmesh->npolys; ++i) {
        const unsigned char a = pmesh->areas[i];
        pmesh->flags[i] =
            a >= 1 && a <= kNavMaxAreas ? static_cast<unsigned short>(1u << (a - 1)) : 0;
    }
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
    params.tileX = job.tx;
    params.tileY = job.tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return false;
    blob.assign(data, data + size);
    dtFree(data);
    polygons = pmesh->npolys;
    return true;
}

}  // namespace eng
