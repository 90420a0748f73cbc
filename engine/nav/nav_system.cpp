/*
 * Turns build requests into jobs, swaps the results in at frame start or inside update_now, and
 * answers queries over the added meshes. update_async either reuses an identical last request or
 * makes a job, which goes to the worker and pending_, or to deferred_ when builds run on demand.
 * apply_finished matches worker results to pending_ by ticket and offers each to its mesh.
 * install_deferred instead counts a request as applied at once and parks its job in due_, which
 * build_due runs before sample_position or calculate_path reads the meshes.
 */
#include "engine/nav/nav_system.h"

#include <algorithm>
#include <chrono>

#include "engine/world/world.h"

namespace eng {

// The default entry keeps settings_ from being empty, which build_settings relies on when it falls
// back to front().
NavSystem::NavSystem() {
    settings_.push_back(NavBuildSettings{});
    pending_.reserve(16);
    finished_.reserve(16);
}

NavSystem::~NavSystem() = default;

void NavSystem::attach_to(World& world) {
    world.services().set<NavSystem>(this);
    world.add_frame_start_hook(this);
}

void NavSystem::detach_from(World& world) {
    // Another system may have been registered since; its entry is left alone.
    if (world.services().get<NavSystem>() == this) world.services().set<NavSystem>(nullptr);
    world.remove_frame_start_hook(this);
}

// An unknown agent type gets the first entry. The reference points into settings_, so adding a
// type through set_build_settings can invalidate it.
const NavBuildSettings& NavSystem::build_settings(int agent_type) const {
    for (const NavBuildSettings& s : settings_)
        if (s.agent_type_id == agent_type) return s;
    return settings_.front();
}

void NavSystem::set_build_settings(const NavBuildSettings& settings) {
    for (NavBuildSettings& s : settings_) {
        if (s.agent_type_id == settings.agent_type_id) {
            s = settings;
            return;
        }
    }
    settings_.push_back(settings);
}

// Adding the same mesh twice returns the first id again, so a single remove_data takes it out for
// both callers.
NavDataInstance NavSystem::add_data(const NavMeshDataPtr& data) {
    if (!data) return {};
    for (const Instance& i : instances_)
        if (i.data == data) return {i.id};
    instances_.push_back({++next_instance_, data});
    return {instances_.back().id};
}

void NavSystem::remove_data(NavDataInstance instance) {
    std::erase_if(instances_, [&](const Instance& i) { return i.id == instance.id; });
}

NavBuildOperation NavSystem::update_async(const NavMeshDataPtr& data,
                                          const NavBuildSettings& settings,
                                          const std::vector<NavBuildSource>& sources,
                                          const Bounds& box) {
    if (!data) return {};
    // Nothing changed since the last request: its build (pending or installed) is this one's.
    if (data->last_request_ && data->last_settings_ == settings &&
        data->last_box_.center == box.center && data->last_box_.size == box.size &&
        data->snapshots_.same_as_last_capture(sources)) {
        const std::shared_ptr<NavBuildOperation::State>& last = data->last_request_;
        // Still pending: both callers share one state and see it turn done together.
        if (!last->done) return NavBuildOperation(last);
        auto skipped = std::make_shared<NavBuildOperation::State>();
        skipped->sequence = last->sequence;
        skipped->done = true;
        skipped->applied = data->applied_sequence() == last->sequence;
        skipped->stats = last->stats;
        // No tile was rebuilt for this request: if the last build covered 40 tiles and built 3,
        // this handle reports 40 reused and 0 built.
        skipped->stats.tiles_reused = last->stats.tiles_total;
        skipped->stats.tiles_built = 0;
        return NavBuildOperation(std::move(skipped));
    }
    auto state = std::make_shared<NavBuildOperation::State>();
    state->sequence = data->next_sequence();
    NavBuildWorker::Job job;
    // Tickets number jobs across all meshes, sequences number requests within one mesh. The first
    // requests of two meshes, made in a row, get tickets n and n + 1, yet both have sequence 1.
    job.ticket = ++next_ticket_;
    job.settings = settings;
    // Sources that share no mesh with the previous request's are another level's: its first
    // build starts from an empty tile cache, like a fresh mesh's, so the process keeps that
    // build's tiles for the next load of the same level. The mesh comes out the same either way.
    if (data->snapshots_.capture(sources, job.inputs))
        data->tiles_ = std::make_shared<NavTileCache>();
    job.box = box;
    job.cache = data->tiles_;
    data->last_request_ = state;
    data->last_settings_ = settings;
    data->last_box_ = box;
    if (on_demand_) {
        deferred_.push_back({data, state->sequence, state, std::move(job)});
        return NavBuildOperation(std::move(state));
    }
    // Appended in ticket order, so back() is the newest job; on_frame_start waits on that one
    // alone.
    pending_.push_back({job.ticket, state->sequence, data, state});
    worker_.submit(std::move(job));
    return NavBuildOperation(std::move(state));
}

NavBuildOperation NavSystem::update_now(const NavMeshDataPtr& data,
                                        const NavBuildSettings& settings,
                                        const std::vector<NavBuildSource>& sources,
                                        const Bounds& box) {
    NavBuildOperation op = update_async(data, settings, sources, box);
    if (on_demand_) {
        install_deferred();
        build_due();
        return op;
    }
    if (op.valid()) {
        // Waits for the newest ticket, so earlier requests for other meshes are finished and
        // installed here as well.
        worker_.wait_for(next_ticket_);
        apply_finished();
    }
    return op;
}

void NavSystem::set_build_on_demand(bool on_demand) {
    on_demand_ = on_demand;
    if (on_demand) wait_at_frame_start_ = true;
}

void NavSystem::install_deferred() {
    for (Deferred& d : deferred_) {
        // Requests come in order, so each is newer than whatever its mesh counts as installed.
        d.data->applied_ = d.sequence;
        // Replaces a job not yet built. If requests 4 and 5 arrive before a query, both report
        // applied, but only the job of 5 is kept and built.
        d.data->due_ = std::make_unique<NavBuildWorker::Job>(std::move(d.job));
        d.state->done = true;
        d.state->applied = true;
    }
    deferred_.clear();
}

// Runs on the calling thread and changes the mesh data although it is const, so that const queries
// can catch up. Only added meshes are visited.
void NavSystem::build_due() const {
    for (const Instance& i : instances_) {
        NavMeshData& data = *i.data;
        if (!data.due_) continue;
        const NavBuildWorker::Job& job = *data.due_;
        const auto start = std::chrono::steady_clock::now();
        NavBuildStats stats;
        NavMeshPtr built =
            inline_builder_.build(job.settings, job.inputs, job.box, *job.cache, stats);
        on_demand_seconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Without a result the previous mesh stays in use. The job is dropped below either way, so
        // the next query does not retry it.
        if (built) data.mesh_ = std::move(built);
        ++builds_run_;
        count(stats);
        data.due_.reset();
    }
    // A mesh removed from queries keeps its build to come until it is added again.
}

void NavSystem::count(const NavBuildStats& stats) const {
    totals_.tiles_total += stats.tiles_total;
    totals_.tiles_built += stats.tiles_built;
    totals_.tiles_reused += stats.tiles_reused;
    totals_.tiles_shared += stats.tiles_shared;
    // Assigned, not summed: after builds of 500 and 480 polygons this reads 480, while the tile
    // counts keep growing.
    totals_.polygons = stats.polygons;
}

void NavSystem::on_frame_start() {
    // Must come before the test of pending_, which is empty when all requests were deferred.
    if (!deferred_.empty()) install_deferred();
    if (pending_.empty()) return;
    if (wait_at_frame_start_) worker_.wait_for(pending_.back().ticket);
    apply_finished();
}

void NavSystem::apply_finished() {
    if (pending_.empty()) return;
    worker_.take_finished(finished_);
    for (NavBuildWorker::Finished& f : finished_) {
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const Pending& p) { return p.ticket == f.ticket; });
        if (it == pending_.end()) continue;
        ++builds_run_;
        count(f.stats);
        NavMeshPtr retired;
        // On success offer takes f.mesh and hands back the replaced one. A stale result, such as
        // sequence 4 when 5 is installed, leaves f.mesh set, which is what the test below relies
        // on.
        it->state->applied = it->data->offer(it->sequence, f.mesh, retired);
        it->state->stats = f.stats;
        it->state->done = true;
        pending_.erase(it);
        worker_.retire(std::move(retired));
        if (f.mesh) worker_.retire(std::move(f.mesh));  // dropped as stale: freed off the frame too
    }
    finished_.clear();
}

// True once each request up to this ticket has been installed, counted as installed on demand, or
// dropped as stale; a build that is finished but not yet taken still gives false.
bool NavSystem::installed_through(std::uint64_t ticket) const {
    for (const Pending& p : pending_)
        if (p.ticket <= ticket) return false;
    for (const Deferred& d : deferred_)
        if (d.job.ticket <= ticket) return false;
    return true;
}

// Installs nothing itself: queries keep reading the old meshes until the results are applied.
void NavSystem::wait_for_builds() {
    worker_.wait_for(next_ticket_);
}

bool NavSystem::sample_position(Vec3 p, float max_distance, std::uint32_t area_mask,
                                NavHit& hit) const {
    build_due();
    return peek_position(p, max_distance, area_mask, hit);
}

// Does not run due builds, so it may answer from a mesh older than the request counted as applied.
bool NavSystem::peek_position(Vec3 p, float max_distance, std::uint32_t area_mask,
                              NavHit& hit) const {
    bool found = false;
    for (const Instance& i : instances_) {
        NavHit h;
        // hit is written only for a strictly nearer point: with distances 0.8, 0.3 and 0.3 the
        // second mesh wins. When nothing is found it stays untouched.
        if (i.data->mesh().sample_position(p, max_distance, area_mask, h) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

bool NavSystem::calculate_path(Vec3 from, Vec3 to, std::uint32_t area_mask, NavPath& path) const {
    build_due();
    path.clear();
    bool found = false;
    for (const Instance& i : instances_) {
        if (!i.data->mesh().find_path(from, to, area_mask, scratch_path_)) continue;
        // A complete path replaces a partial one, but a partial path never replaces another, so
        // among partials the mesh added first wins.
        if (!found || (path.status != NavPathStatus::Complete &&
                       scratch_path_.status == NavPathStatus::Complete)) {
            // Swapping rather than copying leaves the rejected path's storage in scratch_path_ for
            // the next search.
            std::swap(path, scratch_path_);
            found = true;
        }
        if (path.status == NavPathStatus::Complete) break;
    }
    return found;
}

}  // namespace eng
