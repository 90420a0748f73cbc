#pragma once
// Turns source geometry into a tiled Detour mesh with Recast. Tiles sit on a world-anchored grid
// (tile_size cells wide) clipped to the build box, so a moved box keeps the tiles it still covers.
// The set of triangles reaching each tile (its border included) is hashed; a tile whose hash
// matches the previous build is copied from the cache instead of being rasterised again.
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

// A triangle ready for binning and rasterising: world corners, world box, area, identity.
struct NavPreparedTriangle {
    float corners[9];
    float box[6];  // min x, min y, min z, max x, max y, max z
    std::uint64_t hash = 0;
    unsigned char area = 0;  // Recast area id
};

// What one build of a mesh leaves for the next: its tiles, and each source chunk's triangles
// prepared in world space (kept while the chunk, the vertex chunks it reads and the source's
// transform and area stay the same).
class NavTileCache {
  public:
    using Span = NavSpan;  // on the tile's heightfield grid
    // The spans one triangle (by hash) rasterised into, a stretch of Entry::spans.
    struct SpanRun {
        std::uint64_t triangle;
        std::uint32_t first, count;
    };
    std::size_t size() const { return tiles_.size(); }
    void clear() {
        tiles_.clear();
        prepared_.clear();
    }

  private:
    friend class NavTileBuilder;
    friend class NavSharedTiles;
    struct Entry {
        std::uint64_t hash = 0;
        std::vector<unsigned char> blob;  // Detour tile data; empty when the tile has no polygons
        int polygons = 0;
        std::uint64_t build = 0;  // the build that last used the entry
        // What each of the tile's triangles rasterised to last time, on the grid `grid` names;
        // runs sorted by triangle. A rebuild rasterises only the triangles that are new.
        std::uint64_t grid = 0;
        std::vector<Span> spans;
        std::vector<SpanRun> runs;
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
        // The tiles its triangles reach on the tile grid `grid` names (0: not binned yet): for
        // each tile, a stretch of `refs` (indices into `prepared`) and the stretch's hash sums.
        std::uint64_t grid = 0;
        std::vector<ChunkTile> tiles;
        std::vector<std::uint32_t> refs;
    };
    std::unordered_map<std::uint64_t, Entry> tiles_;
    std::vector<std::vector<PreparedChunk>> prepared_;  // [input][triangle chunk]
    std::uint64_t builds_ = 0;
};

// The tiles of every mesh's first build, shared by the builders of the process on every thread:
// a level loaded again (a repeated run, the solution search's next candidate) finds its first
// mesh's tiles here instead of building them. A tile's key names its settings, box and triangle
// set, so a tile found is the tile a build would make. Bounded in memory; switched off with
// set_asset_sharing(false).
class NavSharedTiles {
  public:
    static constexpr std::size_t kMaxBytes = std::size_t{128} << 20;
    static std::size_t bytes();
    static void clear();

  private:
    friend class NavTileBuilder;
    struct Store;
    static Store& store();
    static std::shared_ptr<const NavTileCache::Entry> find(std::uint64_t hash);
    static void add(const NavTileCache::Entry& entry);
};

class NavTileBuilder {
  public:
    // Builds the mesh of everything inside `box` (world space) and records its tiles in `cache`.
    // Invalid settings, an empty or non-finite box, or no sources give an empty mesh.
    std::shared_ptr<NavMesh> build(const NavBuildSettings& settings,
                                   const std::vector<NavBuildInput>& inputs, const Bounds& box,
                                   NavTileCache& cache, NavBuildStats& stats);

  private:
    struct TileJob;
    bool build_tile(const NavBuildSettings& settings, const TileJob& job,
                    NavTileCache::Entry& entry);

    static bool prepared_still_valid(const NavTileCache::PreparedChunk& p, const NavBuildInput& in,
                                     std::size_t chunk, float walkable_ny);
    static void prepare(NavTileCache::PreparedChunk& p, const NavBuildInput& in, std::size_t chunk,
                        float walkable_ny);

    void bin_chunk(NavTileCache::PreparedChunk& chunk, Vec3 bmin, Vec3 bmax, float border_w,
                   float tw, int tx0, int tz0, int nx, int nz);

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
    std::vector<TileRange> ranges_;                // a chunk's triangles being binned
    std::vector<std::uint32_t> counts_;            // per tile of the grid, while binning
    std::vector<const NavPreparedTriangle*> bin_;  // the triangles of the tile being built
    std::vector<NavTileCache::Span> spans_;        // the tile's spans being gathered
    std::vector<NavTileCache::SpanRun> runs_;
};

}  // namespace eng
