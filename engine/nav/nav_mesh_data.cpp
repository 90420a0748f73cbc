/*
 * Holds the mesh that queries read and replaces it only with a non-null one of a higher sequence,
 * handing back the old.
 */
#include "engine/nav/nav_mesh_data.h"

namespace eng {

NavMeshData::NavMeshData()
    : mesh_(std::make_shared<NavMesh>()), tiles_(std::make_shared<NavTileCache>()) {}

bool NavMeshData::offer(std::uint64_t sequence, NavMeshPtr& mesh, NavMeshPtr& retired) {
    if (sequence <= applied_ || !mesh) return false;
    retired = std::move(mesh_);
    mesh_ = std::move(mesh);
    applied_ = sequence;
    return true;
}

}  // namespace eng
