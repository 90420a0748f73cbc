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

// The tile column (or row) holding coordinate v, clamped to [lo, hi].
int tile_index(float v, float tile_width, int lo, int hi) {
    const double t = std::floor(static_cast<double>(v) / tile_width);
    return static_cast<int>(std::clamp(t, static_cast<double>(lo), static_cast<double>(hi)));
}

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

void NavSharedTiles::clear() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.tiles.clear();
    s.bytes = 0;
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
                             entry.spans.size() * sizeof(NavTileCache::Span) +
                             entry.runs.size() * sizeof(NavTileCache::SpanRun);
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.bytes + size > kMaxBytes) return;  // full: later levels build their own
    if (s.tiles.try_emplace(entry.hash, std::move(copy)).second) s.bytes += size;
}

struct NavTileBuilder::TileJob {
    int tx = 0, tz = 0;
    float bmin[3] = {0, 0, 0};  // the tile's own box, clipped to the build box
    float bmax[3] = {0, 0, 0};
    const std::vector<const NavPreparedTriangle*>* tris = nullptr;
};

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
    const float tw = cs * static_cast<float>(settings.tile_size);
    const float border_w = static_cast<float>(walkable_radius_cells(settings) + 3) * cs;
    const double tx0d = std::floor(bmin.x / tw), tz0d = std::floor(bmin.z / tw);
    const double nxd = std::ceil(bmax.x / tw) - tx0d, nzd = std::ceil(bmax.z / tw) - tz0d;
    // Far from the origin the tile indices would leave int range (and float precision is gone).
    if (nxd < 1 || nzd < 1 || nxd * nzd > kMaxTilesPerBuild || std::fabs(tx0d) > kMaxTileIndex ||
        std::fabs(tz0d) > kMaxTileIndex) {
        cache.clear();
        return mesh;
    }
    const int tx0 = static_cast<int>(tx0d), tz0 = static_cast<int>(tz0d);
    const int nx = static_cast<int>(nxd), nz = static_cast<int>(nzd);

    // Each source's triangles in world space, with their walkable area decided once; chunks whose
    // inputs did not change since the previous build keep what that build prepared.
    const float walkable_ny = std::cos(settings.max_slope * kDeg2Rad);
    cache.prepared_.resize(inputs.size());
    // Every triangle goes to each tile whose box, widened by the border, it may touch. A chunk
    // keeps its tile lists (and their hash sums) while it and the tile grid stay the same.
    Hasher grid;
    for (float f : {tw, border_w, bmin.x, bmin.y, bmin.z, bmax.x, bmax.y, bmax.z}) grid.add(f);
    for (int i : {tx0, tz0, nx, nz}) grid.add(i);
    const std::uint64_t grid_key = grid.h | 1;  // never 0, the mark of a chunk not yet binned
    const std::size_t tile_count = static_cast<std::size_t>(nx) * nz;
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
            if (!prepared_still_valid(chunk, in, c, walkable_ny))
                prepare(chunk, in, c, walkable_ny);
            if (chunk.grid != grid_key) {
                bin_chunk(chunk, bmin, bmax, border_w, tw, tx0, tz0, nx, nz);
                chunk.grid = grid_key;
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

    Hasher base_hash;
    hash_settings(base_hash, settings);
    const bool first_build = cache.tiles_.empty();
    const bool sharing = asset_sharing();
    std::vector<const std::vector<unsigned char>*> blobs;
    int max_polys = 0;
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x) {
            const std::size_t tile = static_cast<std::size_t>(z) * nx + x;
            const TileSum& sums = tile_sums_[tile];
            if (sums.count == 0) continue;
            TileJob job;
            job.tx = tx0 + x;
            job.tz = tz0 + z;
            job.bmin[0] = std::max(bmin.x, static_cast<float>(job.tx) * tw);
            job.bmin[1] = bmin.y;
            job.bmin[2] = std::max(bmin.z, static_cast<float>(job.tz) * tw);
            job.bmax[0] = std::min(bmax.x, static_cast<float>(job.tx + 1) * tw);
            job.bmax[1] = bmax.y;
            job.bmax[2] = std::min(bmax.z, static_cast<float>(job.tz + 1) * tw);
            job.tris = &bin_;
            if (job.bmax[0] - job.bmin[0] < cs * 0.5f || job.bmax[2] - job.bmin[2] < cs * 0.5f)
                continue;

            // The tile's key is the set of its triangles, not their order: the snow field re-emits
            // a clipped block's untouched outline from another start point, and that must not
            // count as a change.
            Hasher h = base_hash;
            for (float f : job.bmin) h.add(f);
            for (float f : job.bmax) h.add(f);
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
                entry.hash = h.h;
                bin_.clear();
                for (const TilePart& part : tile_parts_[tile])
                    for (std::uint32_t k = part.tile->first;
                         k < part.tile->first + part.tile->count; ++k)
                        bin_.push_back(&part.chunk->prepared[part.chunk->refs[k]]);
                // Rasterise in an order fixed by the set alone, so the tile comes out the same
                // whichever way its sources listed the triangles (triangles with equal hashes are
                // the same triangle, so their order among themselves does not matter).
                std::sort(bin_.begin(), bin_.end(),
                          [](const NavPreparedTriangle* a, const NavPreparedTriangle* b) {
                              return a->hash < b->hash;
                          });
                if (!build_tile(settings, job, entry)) {
                    entry.blob.clear();
                    entry.polygons = 0;
                }
                ++stats.tiles_built;
                if (sharing && first_build) NavSharedTiles::add(entry);
            }
            entry.build = build_id;
            ++stats.tiles_total;
            if (!entry.blob.empty()) {
                blobs.push_back(&entry.blob);
                max_polys = std::max(max_polys, entry.polygons);
            }
        }
    }
    std::erase_if(cache.tiles_, [build_id](const auto& kv) { return kv.second.build != build_id; });

    if (!mesh->init(tw, blobs, max_polys)) mesh = std::make_shared<NavMesh>();
    stats.polygons = mesh->polygon_count();
    return mesh;
}

void NavTileBuilder::bin_chunk(NavTileCache::PreparedChunk& chunk, Vec3 bmin, Vec3 bmax,
                               float border_w, float tw, int tx0, int tz0, int nx, int nz) {
    // Two passes, counting then placing, so each tile's triangles stay in chunk order.
    ranges_.clear();
    counts_.assign(static_cast<std::size_t>(nx) * nz, 0);
    for (std::size_t i = 0; i < chunk.prepared.size(); ++i) {
        const float* b = chunk.prepared[i].box;
        if (b[4] < bmin.y || b[1] > bmax.y) continue;
        if (b[3] < bmin.x - border_w || b[0] > bmax.x + border_w || b[5] < bmin.z - border_w ||
            b[2] > bmax.z + border_w)
            continue;
        // Clamped in floating point first: a huge (finite) vertex must not overflow the cast.
        TileRange r;
        r.triangle = static_cast<std::uint32_t>(i);
        r.x_lo = tile_index(b[0] - border_w, tw, tx0, tx0 + nx - 1) - tx0;
        r.x_hi = tile_index(b[3] + border_w, tw, tx0, tx0 + nx - 1) - tx0;
        r.z_lo = tile_index(b[2] - border_w, tw, tz0, tz0 + nz - 1) - tz0;
        r.z_hi = tile_index(b[5] + border_w, tw, tz0, tz0 + nz - 1) - tz0;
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

namespace {
std::uint64_t span_grid_key(const SpanGrid& g) {
    Hasher k;
    k.add(g.w);
    k.add(g.h);
    for (float f : g.bmin) k.add(f);
    for (float f : g.bmax) k.add(f);
    k.add(g.cs);
    k.add(g.ch);
    return k.h;
}

}  // namespace

bool NavTileBuilder::build_tile(const NavBuildSettings& s, const TileJob& job,
                                NavTileCache::Entry& entry) {
    std::vector<unsigned char>& blob = entry.blob;
    int& polygons = entry.polygons;
    blob.clear();
    polygons = 0;
    const float cs = s.cell_size, ch = s.cell_height;
    const int walkable_height = std::max(1, cells_ceil(s.agent_height, ch));
    const int walkable_climb = cells_floor(s.agent_climb, ch);
    const int radius = walkable_radius_cells(s);
    const int border = radius + 3;
    const int w = cells_ceil(job.bmax[0] - job.bmin[0], cs) + 2 * border;
    const int h = cells_ceil(job.bmax[2] - job.bmin[2], cs) + 2 * border;
    const float hbmin[3] = {job.bmin[0] - static_cast<float>(border) * cs, job.bmin[1],
                            job.bmin[2] - static_cast<float>(border) * cs};
    const float hbmax[3] = {hbmin[0] + static_cast<float>(w) * cs, job.bmax[1],
                            hbmin[2] + static_cast<float>(h) * cs};

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, w, h, hbmin, hbmax, cs, ch)) return false;

    // The spans of triangles the tile already had are taken from its last build; only new
    // triangles are rasterised. Both lists are in hash order.
    SpanGrid grid;
    grid.w = w;
    grid.h = h;
    std::copy(std::begin(hf->bmin), std::end(hf->bmin), grid.bmin);
    std::copy(std::begin(hf->bmax), std::end(hf->bmax), grid.bmax);
    grid.cs = hf->cs;
    grid.ch = hf->ch;
    const std::uint64_t key = span_grid_key(grid);
    const bool reuse = entry.grid == key;
    spans_.clear();
    runs_.clear();
    auto old = entry.runs.begin();
    for (const NavPreparedTriangle* t : *job.tris) {
        if (!runs_.empty() && runs_.back().triangle == t->hash) {
            runs_.push_back(runs_.back());  // the same triangle twice: its spans twice
            continue;
        }
        const auto first = static_cast<std::uint32_t>(spans_.size());
        if (reuse) {
            while (old != entry.runs.end() && old->triangle < t->hash) ++old;
        }
        if (reuse && old != entry.runs.end() && old->triangle == t->hash) {
            spans_.insert(spans_.end(), entry.spans.begin() + old->first,
                          entry.spans.begin() + old->first + old->count);
        } else {
            rasterize_spans(t->corners, t->corners + 3, t->corners + 6, grid, spans_);
        }
        runs_.push_back({t->hash, first, static_cast<std::uint32_t>(spans_.size()) - first});
    }
    entry.grid = key;
    entry.spans.swap(spans_);
    entry.runs.swap(runs_);
    {
        auto run = entry.runs.begin();
        for (const NavPreparedTriangle* t : *job.tris) {
            const NavTileCache::SpanRun& r = *run++;
            for (std::uint32_t i = r.first; i < r.first + r.count; ++i) {
                const NavTileCache::Span& sp = entry.spans[i];
                if (!add_span(*hf, sp.x, sp.z, sp.smin, sp.smax, t->area, walkable_climb))
                    return false;
            }
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, walkable_climb, *hf);
    rcFilterLedgeSpans(&ctx, walkable_height, walkable_climb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, walkable_height, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkable_height, walkable_climb, *hf, *chf))
        return false;
    hf.reset();
    if (!rcErodeWalkableArea(&ctx, radius, *chf)) return false;
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, border, static_cast<int>(s.min_region_area),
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
