#pragma once
// Turns source geometry into a tiled Detour mesh with Recast. Tiles sit on a world-anchored grid
// (tile_size cells wide) clipped to the build box, so a moved box keeps the tiles it still covers.
//
// Every triangle is rasterised once, on one cell grid for the whole build. The steps that only
// look a few cells around (filters, the compact heightfield, erosion) run over the whole level at
// once in a first build, and over the changed cells and a margin in a rebuild; each tile keeps
// its window (its cells and a border) of the result. Regions, contours and polygons are then made
// per tile from that window, so a tile comes out the same whichever way its window was made.
// A tile's key hashes the triangles that reach its window or the margin around it; a tile whose
// key matches the previous build is copied from the cache.
//
// Pure data in, pure data out: safe to run on a worker thread as long as one builder and one
// cache are used by one thread at a time.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_rasterize.h"
#include "engine/nav/nav_types.h"

struct rcCompactHeightfield;

namespace eng {

// A private copy of a source mesh's positions and triangles, in the mesh's own space, held in
// fixed-size chunks. A copy made from a newer version of the same mesh shares every chunk that did
// not change, so a kick copies only what a cut touched and the builder re-prepares only that.
struct NavSourceGeometry {
    static constexpr std::size_t kChunkVertices = 128;
    static constexpr std::size_t kChunkTriangles = 128;
    using VertexChunk = std::vector<Vec3>;
    using TriangleChunk = std::vector<std::uint32_t>;  // three indices per triangle

    std::vector<std::shared_ptr<const VertexChunk>> vertex_chunks;
    std::vector<std::shared_ptr<const TriangleChunk>> triangle_chunks;
    std::size_t vertex_count = 0;
    std::size_t triangle_count = 0;
    // Vertex chunks holding a NaN or infinite vertex or one beyond kNavMaxSourceCoordinate.
    std::vector<std::size_t> bad_vertex_chunks;
    bool coordinates_ok() const { return bad_vertex_chunks.empty(); }

    // A copy of these arrays (a trailing partial triangle is dropped). Chunks equal to the ones
    // at the same place in `previous` are shared with it.
    static std::shared_ptr<NavSourceGeometry> copy_of(const std::vector<Vec3>& vertices,
                                                      const std::vector<std::uint32_t>& triangles,
                                                      const NavSourceGeometry* previous = nullptr);
    Vec3 vertex(std::uint32_t i) const {
        return (*vertex_chunks[i / kChunkVertices])[i % kChunkVertices];
    }
};

// One source as the builder sees it: immutable geometry, its local-to-world matrix, its area.
struct NavBuildInput {
    std::shared_ptr<const NavSourceGeometry> geometry;
    Mat4 transform{1.0f};
    int area = kNavWalkableArea;
};

// A triangle ready for binning and rasterising: world corners, world box, area, identity, and
// once rasterised its spans (a stretch of its chunk's) and their cell box on the build's grid.
struct NavPreparedTriangle {
    float corners[9];
    float box[6];  // min x, min y, min z, max x, max y, max z
    std::uint64_t hash = 0;
    unsigned char area = 0;  // Recast area id
    std::uint32_t span_first = 0, span_count = 0;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when it has no spans
};

// What one build of a mesh leaves for the next: its tiles, and each source chunk's triangles
// prepared in world space (kept while the chunk, the vertex chunks it reads and the source's
// transform and area stay the same).
class NavTileCache {
  public:
    std::size_t size() const { return tiles_.size(); }
    void clear() {
        tiles_.clear();
        prepared_.clear();
        raster_ = 0;
    }

  private:
    friend class NavTileBuilder;
    friend class NavSharedTiles;
    struct Entry {
        std::uint64_t hash = 0;
        std::vector<unsigned char> blob;  // Detour tile data; empty when the tile has no polygons
        int polygons = 0;
        std::uint64_t build = 0;  // the build that last used the entry
        // The tile's window of the eroded compact heightfield (Recast's cells, spans and areas
        // as raw words), cells x0..x0+w, z0..z0+h of the build's grid; a rebuild that changes
        // part of the window takes the rest from here.
        std::uint64_t window_grid = 0;
        // The settings and grid `blob` was made with from this window (0: none).
        std::uint64_t made_with = 0;
        int x0 = 0, z0 = 0, w = 0, h = 0;
        std::vector<std::uint32_t> cells;
        std::vector<std::uint64_t> spans;
        std::vector<unsigned char> areas;
    };
    struct ChunkTile {
        std::uint32_t tile;  // index in the build's tile grid
        std::uint64_t sum, mix;
        std::uint32_t first, count;
    };
    struct PreparedChunk {
        std::shared_ptr<const NavSourceGeometry::TriangleChunk> triangles;
        std::vector<std::shared_ptr<const NavSourceGeometry::VertexChunk>>
            reads;  // by vertex chunk index
        Mat4 transform{1.0f};
        int area = 0;
        float walkable_ny = 0.0f;
        std::vector<NavPreparedTriangle> prepared;
        // The spans of `prepared` on the raster grid `raster` names (0: not rasterised).
        std::uint64_t raster = 0;
        std::vector<NavSpan> spans;
        // The tiles its triangles reach on the tile grid `grid` names (0: not binned yet): for
        // each tile, a stretch of `refs` (indices into `prepared`) and the stretch's hash sums.
        std::uint64_t grid = 0;
        std::vector<ChunkTile> tiles;
        std::vector<std::uint32_t> refs;
    };
    std::unordered_map<std::uint64_t, Entry> tiles_;
    std::vector<std::vector<PreparedChunk>> prepared_;  // [input][triangle chunk]
    std::uint64_t raster_ = 0;                          // the raster grid of the last build
    std::uint64_t builds_ = 0;
};

// The tiles of every mesh's first build, shared by the builders of the process on every thread:
// a level loaded again (a repeated run, the solution search's next candidate) finds its first
// mesh's tiles here instead of building them. A tile's key names its settings, box and triangle
// set, so a tile found is the tile a build would make. Bounded in memory; switched off with
// set_asset_sharing(false).
//
// Besides the tiles it keeps what each first build prepared (every triangle in world space with
// its spans, and which tiles it made): a first build from sources equal, bit for bit, to an
// earlier first build's, with the same settings and box, takes all of that instead of preparing
// and rasterising the level again, and leaves its cache as that build left its own.
class NavSharedTiles {
  public:
    static constexpr std::size_t kMaxBytes = std::size_t{128} << 20;
    static constexpr std::size_t kMaxFirstBuildBytes = std::size_t{64} << 20;
    static std::size_t bytes();
    // Tiles and first builds both.
    static void clear();

  private:
    friend class NavTileBuilder;
    struct Store;
    static Store& store();
    static std::shared_ptr<const NavTileCache::Entry> find(std::uint64_t hash);
    static void add(const NavTileCache::Entry& entry);
};

class NavTileBuilder {
    friend class NavSharedTiles;

  public:
    // Builds the mesh of everything inside `box` (world space) and records its tiles in `cache`.
    // Invalid settings, an empty or non-finite box, or no sources give an empty mesh.
    std::shared_ptr<NavMesh> build(const NavBuildSettings& settings,
                                   const std::vector<NavBuildInput>& inputs, const Bounds& box,
                                   NavTileCache& cache, NavBuildStats& stats);

  private:
    struct TileJob;
    struct Grid;
    struct FirstBuild;
    struct FirstBuilds;
    static FirstBuilds& first_builds();
    static std::uint64_t first_build_key(const NavBuildSettings& settings,
                                         const std::vector<NavBuildInput>& inputs,
                                         const Bounds& box);
    // A first build made before from these very sources, settings and box, taken into `cache`
    // (fresh); false, leaving it fresh, when there is none or its tiles are no longer kept.
    static bool take_first_build(const NavBuildSettings& settings,
                                 const std::vector<NavBuildInput>& inputs, const Bounds& box,
                                 NavTileCache& cache, std::uint64_t build_id,
                                 std::vector<const NavTileCache::Entry*>& tiles);
    static void keep_first_build(const NavBuildSettings& settings,
                                 const std::vector<NavBuildInput>& inputs, const Bounds& box,
                                 const NavTileCache& cache,
                                 const std::vector<std::uint64_t>& tile_order);
    struct Rect {
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // cells [x0, x1) x [z0, z1) of the raster grid
        bool empty() const { return x1 <= x0 || z1 <= z0; }
    };
    bool build_tile(const NavBuildSettings& settings, const Grid& grid, const TileJob& job,
                    NavTileCache::Entry& entry);
    // Whether the region step would drop everything walkable in the window (islands smaller
    // than min_area reaching nothing walkable in the border): then it gives no polygons.
    static bool only_small_islands(const NavTileCache::Entry& e, int w, int h, int border,
                                   int min_area);
    // The eroded compact heightfield of the cells in `r`, from every triangle reaching them.
    bool build_region(const NavBuildSettings& settings, const Grid& grid, const Rect& r,
                      const NavTileCache& cache);
    // The tile's window: cells inside `fresh` from the region just built, the rest from the
    // window the entry kept. True when the entry kept this very window, cell for cell.
    bool compose_window(const Grid& grid, const TileJob& job, const Rect& fresh,
                        NavTileCache::Entry& entry);

    static bool prepared_still_valid(const NavTileCache::PreparedChunk& p, const NavBuildInput& in,
                                     std::size_t chunk, float walkable_ny);
    static void prepare(NavTileCache::PreparedChunk& p, const NavBuildInput& in, std::size_t chunk,
                        float walkable_ny);
    // A triangle's hash, cell box and spans (in its chunk's list), sorted by hash.
    struct TriangleNote {
        std::uint64_t hash;
        Rect box;
        std::uint32_t first, count;
    };
    // The chunk's spans; with `reuse`, a triangle listed in before_ takes its spans from
    // old_spans_ instead of being rasterised again.
    void rasterize(NavTileCache::PreparedChunk& p, const SpanGrid& grid, bool reuse);
    // Adds the cell boxes of the triangles one of the lists has and the other has not.
    void add_changes(const std::vector<TriangleNote>& before,
                     const std::vector<TriangleNote>& after);
    void note_triangles(const NavTileCache::PreparedChunk& p, std::vector<TriangleNote>& out) const;

    void bin_chunk(NavTileCache::PreparedChunk& chunk, const Grid& grid);

    // Scratch reused across builds.
    struct TileSum {
        std::uint64_t sum = 0, mix = 0;
        std::uint32_t count = 0;
    };
    struct TilePart {
        const NavTileCache::PreparedChunk* chunk;
        const NavTileCache::ChunkTile* tile;
    };
    std::vector<TileSum> tile_sums_;                 // per tile of the grid
    std::vector<std::vector<TilePart>> tile_parts_;  // per tile: the chunks reaching it
    struct TileRange {
        std::uint32_t triangle;
        int x_lo, x_hi, z_lo, z_hi;  // from the grid's first tile
    };
    std::vector<TileRange> ranges_;      // a chunk's triangles being binned
    std::vector<std::uint32_t> counts_;  // per tile of the grid, while binning
    std::vector<Rect> changes_;          // cell boxes of triangles added or removed
    std::vector<TriangleNote> before_, after_;
    std::vector<NavSpan> old_spans_;
    struct RegionTriangle {
        int z0, x0;
        std::uint64_t hash;
        const NavPreparedTriangle* triangle;
        const NavTileCache::PreparedChunk* chunk;
    };
    std::vector<RegionTriangle> region_;  // the triangles of the region being built
    struct RegionDeleter {
        void operator()(rcCompactHeightfield* p) const;
    };
    std::unique_ptr<rcCompactHeightfield, RegionDeleter> region_chf_;  // the region built last
    Rect region_rect_;
};

}  // namespace eng
