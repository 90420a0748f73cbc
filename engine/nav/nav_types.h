#pragma once
// Plain data shared by the navigation builder, the runtime mesh and its users.
//
// Areas: callers speak of area indices 0..15 and area masks (bit i = area i). Recast reserves
// its own area id 0 for "not walkable", so area index i is stored in the built mesh as Recast id
// i + 1 and as polygon flag 1 << i; the mapping never leaks out of engine/nav.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh.h"

namespace eng {

inline constexpr int kNavMaxAreas = 16;     // polygon flags are 16 bits wide
inline constexpr int kNavWalkableArea = 0;  // the ground every source is built with
inline constexpr std::uint32_t kNavAllAreas = 0xffffu;

// How one agent type's mesh is built. Lengths in world units, angles in degrees.
struct NavBuildSettings {
    int agent_type_id = 0;
    float agent_radius = 0.9f;     // clearance kept from walls and edges
    float agent_height = 2.0f;     // free height needed above the ground
    float agent_climb = 0.3f;      // highest step walked up or down; a wall taller than this blocks
    float max_slope = 45.0f;       // steepest walkable ground
    float cell_size = 0.2f;        // horizontal voxel size
    float cell_height = 0.1f;      // vertical voxel size
    int tile_size = 32;            // tile edge in cells; a rebuild redoes whole tiles
    float min_region_area = 4.0f;  // in cells; smaller isolated islands are dropped
    float merge_region_area = 400.0f;       // in cells; smaller regions merge into neighbours
    float max_edge_length = 12.0f;          // world units; longer polygon edges are split
    float max_simplification_error = 1.3f;  // in cells, contour simplification
    float detail_sample_distance = 1.2f;    // world units
    float detail_sample_max_error = 0.1f;   // world units

    // False for settings a build cannot run with (non-positive sizes, NaN).
    bool valid() const;
    friend bool operator==(const NavBuildSettings&, const NavBuildSettings&) = default;
};

// Largest coordinate a source vertex may have, in its mesh's own space; a mesh reaching further
// (or holding NaN) is left out of the build, since no car park is that large.
inline constexpr float kNavMaxSourceCoordinate = 1.0e6f;

// One mesh to build from: the shared mesh, its local-to-world matrix and its area index; `name`
// (the object's) is what an error about the source names.
struct NavBuildSource {
    MeshPtr mesh;
    Mat4 transform{1.0f};
    int area = kNavWalkableArea;
    std::string name{};
};

enum class NavPathStatus { Complete, Partial, Invalid };

// A computed path: its status and the corner points from start to end (world space).
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;

    void clear() {
        status = NavPathStatus::Invalid;
        corners.clear();
    }
    // Length along the corners (0 for fewer than two corners).
    float length() const;
};

// Result of sampling the mesh near a point.
struct NavHit {
    Vec3 position{0.0f};
    float distance = std::numeric_limits<float>::infinity();
    int area = kNavWalkableArea;
};

// What a build did; reported by the completion handle.
struct NavBuildStats {
    int tiles_total = 0;   // tiles inside the box that hold geometry
    int tiles_built = 0;   // tiles rasterised in this build
    int tiles_reused = 0;  // tiles taken unchanged from the previous build
    int tiles_shared = 0;  // tiles taken from another mesh's first build (not counted as built)
    int polygons = 0;      // polygons in the finished mesh
};

}  // namespace eng
