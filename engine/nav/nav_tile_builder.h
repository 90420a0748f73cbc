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
#include "engine/nav/nav_types.h"

namespace eng {

// A private copy of a source mesh's positions and triangles, in the mesh's own space.
struct NavSourceGeometry {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> triangles;  // three indices per triangle
};

// One source as the builder sees it: immutable geometry, its local-to-world matrix, its area.
struct NavBuildInput {
    std::shared_ptr<const NavSourceGeometry> geometry;
    Mat4 transform{1.0f};
    int area = kNavWalkableArea;
};

// The tiles of the previous build of one mesh.
class NavTileCache {
public:
    std::size_t size() const { return tiles_.size(); }
    void clear() { tiles_.clear(); }

private:
    friend class NavTileBuilder;
    struct Entry {
        std::uint64_t hash = 0;
        std::vector<unsigned char> blob;  // Detour tile data; empty when the tile has no polygons
        int polygons = 0;
        std::uint64_t build = 0;  // the build that last used the entry
    };
    std::unordered_map<std::uint64_t, Entry> tiles_;
    std::uint64_t builds_ = 0;
};

class NavTileBuilder {
public:
    // Builds the mesh of everything inside `box` (world space) and records its tiles in `cache`.
    // Invalid settings, an empty or non-finite box, or no sources give an empty mesh.
    std::shared_ptr<NavMesh> build(const NavBuildSettings& settings, const std::vector<NavBuildInput>& inputs,
                                   const Bounds& box, NavTileCache& cache, NavBuildStats& stats);

private:
    struct TileJob;
    bool build_tile(const NavBuildSettings& settings, const TileJob& job, std::vector<unsigned char>& blob,
                    int& polygons);

    // Scratch reused across builds.
    std::vector<float> verts_;               // world positions, xyz per vertex
    std::vector<int> tris_;                  // world triangles, three vertex indices each
    std::vector<unsigned char> areas_;       // Recast area id per triangle
    std::vector<float> tri_box_;             // min x, min y, min z, max x, max y, max z per triangle
    std::vector<std::uint64_t> tri_hash_;    // identity of each triangle, independent of its index
    std::vector<std::vector<int>> bins_;     // triangles touching each tile (with its border)
    std::vector<int> tile_tris_;
    std::vector<unsigned char> tile_areas_;
};

}  // namespace eng
