#pragma once
// A finished, immutable navigation mesh: Detour tiles plus the query object that reads them.
// Built on the worker, handed to the main thread whole and only queried there afterwards.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_types.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

class NavMesh {
  public:
    // An empty mesh: every query finds nothing.
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds a mesh of the given Detour tile blobs (each copied). tile_width is in world units;
    // max_polys is the largest polygon count of any tile. An empty tile list gives an empty mesh;
    // false when Detour rejects the layout (the mesh is then empty).
    bool init(float tile_width, const std::vector<const std::vector<unsigned char>*>& tiles,
              int max_polys);

    bool empty() const { return tile_count_ == 0; }
    int tile_count() const { return tile_count_; }
    int polygon_count() const { return polygon_count_; }

    // Nearest mesh point within max_distance (straight-line) of p, counting only polygons whose
    // area is in area_mask. False when there is none.
    bool sample_position(Vec3 p, float max_distance, std::uint32_t area_mask, NavHit& hit) const;

    // Path from `from` to `to` over areas in area_mask. Both ends are first mapped to the nearest
    // polygon within kPathEndExtents. Complete when the path reaches the polygon of `to`, partial
    // when it stops at the reachable polygon nearest to it, invalid when an end has no polygon.
    // Returns true for complete and partial paths. Reuses path's storage; main thread only.
    bool find_path(Vec3 from, Vec3 to, std::uint32_t area_mask, NavPath& path) const;

    // Every polygon as its corner points (world space), sorted, so that two meshes with the same
    // polygons compare equal whatever order their tiles were added in. For tests and debugging.
    std::vector<std::vector<Vec3>> polygon_outlines() const;

    // Half extents of the box searched around each end of a path.
    static constexpr float kPathEndExtentXZ = 3.0f;
    static constexpr float kPathEndExtentY = 2.0f;

  private:
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct Scratch;
    struct ScratchDeleter {
        void operator()(Scratch* s) const;
    };

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<Scratch, ScratchDeleter> scratch_;  // query buffers, reused by every path
    int tile_count_ = 0;
    int polygon_count_ = 0;
};

using NavMeshPtr = std::shared_ptr<const NavMesh>;

}  // namespace eng
