#pragma once
// One rebuildable navigation mesh: what queries read now, plus the state its rebuilds keep
// (request numbering, the tile cache the worker reuses, the source copies).
#include <cstdint>
#include <memory>

#include "engine/nav/nav_build_operation.h"
#include "engine/nav/nav_build_worker.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_source_snapshots.h"
#include "engine/nav/nav_tile_builder.h"

namespace eng {

class NavMeshData {
  public:
    NavMeshData();

    // The mesh built and installed last; an empty mesh before the first build. With builds on
    // demand it can lag behind applied_sequence(): NavSystem's queries build it first.
    const NavMesh& mesh() const { return *mesh_; }
    const NavMeshPtr& mesh_ptr() const { return mesh_; }

    // Request numbers start at 1; the installed mesh came from request applied_sequence().
    std::uint64_t requested_sequence() const { return requested_; }
    std::uint64_t applied_sequence() const { return applied_; }

    // Results are installed in request order: a result older than (or as old as) the installed
    // one is dropped and false returned (`mesh` is then left as it was). On success `mesh` is
    // taken and the replaced mesh handed back in `retired`.
    bool offer(std::uint64_t sequence, NavMeshPtr& mesh, NavMeshPtr& retired);

  private:
    friend class NavSystem;
    std::uint64_t next_sequence() { return ++requested_; }
    // The newest request counted as installed but not yet built (builds on demand).
    std::unique_ptr<NavBuildWorker::Job> due_;

    NavMeshPtr mesh_;
    std::uint64_t requested_ = 0;
    std::uint64_t applied_ = 0;
    std::shared_ptr<NavTileCache> tiles_;  // read and written by the build worker only
    NavSourceSnapshots snapshots_;         // main thread
    // The last request, to recognise one that would build the same again.
    std::shared_ptr<NavBuildOperation::State> last_request_;
    NavBuildSettings last_settings_;
    Bounds last_box_;
};

using NavMeshDataPtr = std::shared_ptr<NavMeshData>;

}  // namespace eng
