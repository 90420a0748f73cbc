#pragma once
// The navigation service: the agent types' build settings, the meshes added for queries, the
// asynchronous rebuilds and the queries themselves.
//
// Threads: everything here is main-thread API. A rebuild copies its sources at the request and
// hands them to the build worker, which works while the rest of the frame runs; the result is
// installed by on_frame_start() (the frame-start hook), so a mesh never changes in the middle of
// a frame. Results are installed in request order per mesh: a result older than the one
// installed is dropped.
//
// Latency: by default a build requested in one frame is in place from the next frame's start on;
// if the worker has not finished by then, the frame start waits for it. That keeps headless runs
// with a fixed frame time reproducible (reachability never depends on the worker's speed). With
// set_wait_at_frame_start(false) (the window) a frame never waits: a build is swapped in at the
// first frame start after it finished.
//
// A request whose sources, settings and box are those of the previous request for the same mesh
// builds nothing: it shares that request's build.
//
// Builds on demand (set_build_on_demand(true), for runs nobody watches): a request is copied as
// usual but not built. At the frame start that would have installed it, it counts as installed
// (its operation is done and applied) and becomes the mesh's build to come; the first query that
// reads the mesh builds it, on the calling thread. A request overtaken by a newer one before any
// query is never built at all. Queries answer exactly as they would without this; only the
// peek_* queries, meant for effects, read the mesh as it was last built.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_build_operation.h"
#include "engine/nav/nav_build_worker.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_types.h"
#include "engine/time/services.h"

namespace eng {

class World;

// Identifies a mesh added for queries; the default value is no instance.
struct NavDataInstance {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
};

class NavSystem : public FrameStartHook {
  public:
    NavSystem();
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // Registers this system as `world`'s navigation service and frame-start hook (and undoes
    // that). The system must outlive the world's frames and its objects' teardown.
    void attach_to(World& world);
    void detach_from(World& world);

    // Build settings of an agent type; an unknown type gives type 0's. Type 0 is the car.
    const NavBuildSettings& build_settings(int agent_type) const;
    // Adds or replaces the settings of settings.agent_type_id.
    void set_build_settings(const NavBuildSettings& settings);

    // Makes data visible to queries (or, for data already added, returns its instance).
    NavDataInstance add_data(const NavMeshDataPtr& data);
    // Hides the data of that instance from queries; an unknown instance is ignored.
    void remove_data(NavDataInstance instance);
    std::size_t data_count() const { return instances_.size(); }

    // Starts a rebuild of `data` from `sources` inside `box` on the worker.
    NavBuildOperation update_async(const NavMeshDataPtr& data, const NavBuildSettings& settings,
                                   const std::vector<NavBuildSource>& sources, const Bounds& box);
    // Rebuilds at once: blocks until the worker has done this request (and all before it) and
    // installs every finished result. Returns the request's handle, already done.
    NavBuildOperation update_now(const NavMeshDataPtr& data, const NavBuildSettings& settings,
                                 const std::vector<NavBuildSource>& sources, const Bounds& box);

    // Installs the results of every earlier request (or, without waiting, the finished ones); the
    // frame calls this first thing.
    void on_frame_start() override;
    void set_wait_at_frame_start(bool wait) { wait_at_frame_start_ = wait; }
    // Only before the first request; implies waiting at the frame start.
    void set_build_on_demand(bool on_demand);
    bool build_on_demand() const { return on_demand_; }
    bool wait_at_frame_start() const { return wait_at_frame_start_; }
    // Installs the results that have finished, without waiting.
    void apply_finished();
    // Blocks until every request made so far has finished building (not installed: that is
    // still the next frame start's job). For tests and shutdown paths.
    void wait_for_builds();

    // The newest build request so far (0 before any), and whether every request up to such a
    // ticket has been installed (or dropped for a newer result): lets a query wait, without
    // blocking, until the meshes reflect what was asked for before it.
    std::uint64_t last_ticket() const { return next_ticket_; }
    bool installed_through(std::uint64_t ticket) const;

    // Builds run to completion so far, on the worker or on demand (none for shared requests).
    std::uint64_t builds_run() const { return builds_run_; }
    // What every build run so far did, added up (polygons: the last build's).
    const NavBuildStats& build_totals() const { return totals_; }
    // Seconds spent building on demand on the querying thread so far: the work the worker does
    // otherwise (benchmarks leave it out of the logic's frame time).
    double on_demand_build_seconds() const { return on_demand_seconds_; }

    // Queries over every added mesh. area_mask bit i selects area index i.
    bool sample_position(Vec3 p, float max_distance, std::uint32_t area_mask, NavHit& hit) const;
    // The first complete path any added mesh finds, otherwise the first partial one.
    bool calculate_path(Vec3 from, Vec3 to, std::uint32_t area_mask, NavPath& path) const;
    // sample_position over the meshes as last built: never builds a mesh on demand. For effects,
    // whose look may lag a frame behind but must not cost a build.
    bool peek_position(Vec3 p, float max_distance, std::uint32_t area_mask, NavHit& hit) const;

  private:
    struct Instance {
        std::uint64_t id;
        NavMeshDataPtr data;
    };
    struct Pending {
        std::uint64_t ticket;
        std::uint64_t sequence;
        NavMeshDataPtr data;
        std::shared_ptr<NavBuildOperation::State> state;
    };

    // A request kept for building on demand, until its frame start.
    struct Deferred {
        NavMeshDataPtr data;
        std::uint64_t sequence;
        std::shared_ptr<NavBuildOperation::State> state;
        NavBuildWorker::Job job;
    };
    void install_deferred();
    void build_due() const;

    std::vector<NavBuildSettings> settings_;
    std::vector<Deferred> deferred_;
    std::vector<Instance> instances_;
    std::vector<Pending> pending_;
    std::vector<NavBuildWorker::Finished> finished_;  // scratch for apply_finished
    std::uint64_t next_instance_ = 0;
    std::uint64_t next_ticket_ = 0;
    mutable NavPath scratch_path_;
    bool wait_at_frame_start_ = true;
    bool on_demand_ = false;
    mutable std::uint64_t builds_run_ = 0;
    mutable NavBuildStats totals_;
    void count(const NavBuildStats& stats) const;
    mutable double on_demand_seconds_ = 0.0;
    mutable NavTileBuilder inline_builder_;
    NavBuildWorker worker_;  // last: joined before the rest is torn down
};

}  // namespace eng
