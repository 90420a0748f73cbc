/*
 * Wraps a Detour navigation mesh and its query object, built from serialized tiles. init()
 * assembles both in locals and installs them only when every step has worked, so after a failure
 * the object is empty rather than half built. The point and path queries use query_ and return
 * false while it is null. They snap world points to polygons through an area filter, and
 * find_path() then turns a polygon corridor into corner points. That method writes to the shared
 * scratch buffers, so calls on one mesh must not overlap.
 */
#include "engine/nav/nav_mesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Bounds both the polygon corridor and the corner list of one path. A corridor cut off here does
// not end in the target polygon, so find_path() reports it as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxQueryNodes = 4096;

// Rounds up and keeps exact powers: 5 gives 8, 8 gives 8, and 0 gives 1.
unsigned int next_pow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Floor of the base 2 logarithm, so 8 gives 3; both 0 and 1 give 0.
unsigned int ilog2(unsigned int v) {
    unsigned int r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

// Detour accepts a polygon when its 16-bit flags share a bit with the include flags, so a mask of
// 0 matches nothing.
dtQueryFilter make_filter(std::uint32_t area_mask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(area_mask & kNavAllAreas));
    filter.setExcludeFlags(0);
    return filter;
}

// Stored areas are one higher than the engine's index: 1 becomes 0. Values outside 1 to
// kNavMaxAreas, 0 among them, fall back to the walkable area.
int area_index(unsigned char recast_area) {
    return recast_area >= 1 && recast_area <= kNavMaxAreas ? recast_area - 1 : kNavWalkableArea;
}

}  // namespace

struct NavMesh::Scratch {
    dtPolyRef polys[kMaxPathPolys];
    float straight[kMaxPathPolys * 3];
};

// Detour objects come from its own allocator, so they must go back through its free functions and
// not through delete.
void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}
void NavMesh::ScratchDeleter::operator()(Scratch* s) const {
    delete s;
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

bool NavMesh::init(float tile_width, const std::vector<const std::vector<unsigned char>*>& tiles,
                   int max_polys) {
    // The query goes first because it holds a plain pointer to the mesh.
    query_.reset();
    mesh_.reset();
    tile_count_ = polygon_count_ = 0;
    // No tiles is a valid, empty mesh: the result is true, and later queries find nothing.
    if (tiles.empty()) return true;

    dtNavMeshParams params{};
    params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;  // tiles are indexed on a world grid
    params.tileWidth = tile_width;
    params.tileHeight = tile_width;
    params.maxTiles = static_cast<int>(next_pow2(static_cast<unsigned int>(tiles.size())));
    // The limit is per tile. With 100 tiles of at most 500 polygons the sizes become 128 and 512,
    // which take 7 + 9 = 16 bits of the 22 available.
    params.maxPolys =
        static_cast<int>(next_pow2(static_cast<unsigned int>(max_polys < 1 ? 1 : max_polys)));
    // Detour packs salt, tile and polygon into a 32-bit reference and needs 10 bits of salt.
    if (ilog2(static_cast<unsigned int>(params.maxTiles)) +
            ilog2(static_cast<unsigned int>(params.maxPolys)) >
        22)
        return false;

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return false;
    int polygons = 0;
    for (const std::vector<unsigned char>* blob : tiles) {
        auto* data =
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(blob->size()), DT_ALLOC_PERM));
        if (!data) return false;
        // Detour links polygons inside the tile's memory, so it gets a copy and the caller's blob
        // stays unchanged and reusable.
        std::memcpy(data, blob->data(), blob->size());
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(blob->size()), DT_TILE_FREE_DATA, 0,
                                         nullptr))) {
            // DT_TILE_FREE_DATA passes ownership only when addTile succeeds; after a failure the
            // buffer is still ours to free. Tiles added earlier go with the local mesh.
            dtFree(data);
            return false;
        }
        polygons += reinterpret_cast<const dtMeshHeader*>(blob->data())->polyCount;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) return false;
    if (!scratch_) scratch_.reset(new Scratch);
    // Moving the owner leaves the mesh at the same address, so the pointer given to the query
    // stays valid.
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    tile_count_ = static_cast<int>(tiles.size());
    polygon_count_ = polygons;
    return true;
}

std::vector<std::vector<Vec3>> NavMesh::polygon_outlines() const {
    std::vector<std::vector<Vec3>> out;
    if (!mesh_) return out;
    const dtNavMesh& m = *mesh_;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // Slots up to the rounded-up tile count may be unused and have no header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            std::vector<Vec3>& corners = out.emplace_back();
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* v = &tile->verts[poly.verts[k] * 3];
                corners.emplace_back(v[0], v[1], v[2]);
            }
        }
    }
    auto less = [](const Vec3& a, const Vec3& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    };
    // Sorted by corner coordinates, so the order does not depend on which slot a tile landed in.
    // The corner order within a polygon is kept.
    std::sort(out.begin(), out.end(), [&](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
    });
    return out;
}

bool NavMesh::sample_position(Vec3 p, float max_distance, std::uint32_t area_mask,
                              NavHit& hit) const {
    // Summing the components tests all three at once, since a NaN or an infinity in one makes the
    // sum non-finite. The negated comparison also refuses a NaN distance.
    if (!query_ || !(max_distance >= 0.0f) || !std::isfinite(p.x + p.y + p.z)) return false;
    const dtQueryFilter filter = make_filter(area_mask);
    const float extents[3] = {max_distance, max_distance, max_distance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when no polygon lies in the box.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, extents, &filter, &ref, nearest)) || ref == 0)
        return false;
    const Vec3 point(nearest[0], nearest[1], nearest[2]);
    const float d = glm::length(point - p);
    // The search volume is a box, so its corners lie beyond the radius: with a maximum of 1, an
    // offset of (0.8, 0, 0.8) is in the box but about 1.13 away.
    if (d > max_distance) return false;
    hit.position = point;
    hit.distance = d;
    unsigned char area = 0;
    query_->getAttachedNavMesh()->getPolyArea(ref, &area);
    hit.area = area_index(area);
    return true;
}

bool NavMesh::find_path(Vec3 from, Vec3 to, std::uint32_t area_mask, NavPath& path) const {
    // Cleared before any check, so no failure leaves an older route in the caller's path.
    path.clear();
    if (!query_ || !std::isfinite(from.x + from.y + from.z) || !std::isfinite(to.x + to.y + to.z))
        return false;
    const dtQueryFilter filter = make_filter(area_mask);
    const float extents[3] = {kPathEndExtentXZ, kPathEndExtentY, kPathEndExtentXZ};
    dtPolyRef start = 0, end = 0;
    float start_pt[3], end_pt[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, extents, &filter, &start, start_pt)) ||
        start == 0)
        return false;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, extents, &filter, &end, end_pt)) || end == 0)
        return false;

    int count = 0;
    const dtStatus status = query_->findPath(start, end, start_pt, end_pt, &filter, scratch_->polys,
                                             &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // Detour also succeeds when the target cannot be reached, returning a corridor toward it, so
    // the last polygon has to be compared with the target's.
    const bool reached =
        scratch_->polys[count - 1] == end && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    // A partial path ends at the point of its last polygon nearest to the target.
    float last[3] = {end_pt[0], end_pt[1], end_pt[2]};
    if (!reached) query_->closestPointOnPoly(scratch_->polys[count - 1], end_pt, last, nullptr);

    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(start_pt, last, scratch_->polys, count,
                                                scratch_->straight, nullptr, nullptr, &corners,
                                                kMaxPathPolys)) ||
        corners == 0)
        return false;
    // The corners are packed as x, y, z triples. The first is the start point snapped to the mesh,
    // which is why an agent heads for corner 1.
    path.corners.reserve(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i)
        path.corners.emplace_back(scratch_->straight[i * 3], scratch_->straight[i * 3 + 1],
                                  scratch_->straight[i * 3 + 2]);
    path.status = reached ? NavPathStatus::Complete : NavPathStatus::Partial;
    return true;
}

}  // namespace eng
