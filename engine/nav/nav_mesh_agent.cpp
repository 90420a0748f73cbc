/*
 * Couples a path-following agent to its object's transform in both directions. Destination and
 * path requests, like each frame, first run sync_from_transform, which warps the agent when the
 * object was moved from outside. on_frame then steps the agent and writes the result back, keeping
 * it in written_ so that the agent's own move is not taken for an outside one.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/nav/nav_system.h"
#include "engine/scene/transform.h"
#include "engine/world/world.h"

namespace eng {

void NavMeshAgent::sync_from_transform() {
    const Services& services = world().services();
    if (services.version() != services_version_ || !looked_up_) {
        agent_.set_system(services.get<NavSystem>());
        services_version_ = services.version();
        looked_up_ = true;
    }
    // No transform at all changed since the last comparison: neither did this object's.
    const std::uint64_t latest = Transform::latest_stamp();
    if (placed_ && latest == latest_seen_) return;
    latest_seen_ = latest;
    const std::uint64_t stamp = transform().world_stamp();
    if (placed_ && stamp == checked_stamp_) return;
    checked_stamp_ = stamp;
    const Vec3 p = transform().position();
    // Only the position is compared: turning the object without moving it does not reach the
    // agent.
    if (!placed_ || p != written_) {
        agent_.warp(p);
        agent_.set_rotation(transform().rotation());
        written_ = p;
        placed_ = true;
    }
}

void NavMeshAgent::on_enable() {
    placed_ = false;
    sync_from_transform();
}

bool NavMeshAgent::set_destination(Vec3 target) {
    sync_from_transform();
    return agent_.set_destination(target);
}

bool NavMeshAgent::calculate_path(Vec3 target, NavPath& path) {
    sync_from_transform();
    return agent_.calculate_path(target, path);
}

void NavMeshAgent::on_frame() {
    sync_from_transform();
    if (!agent_.has_path()) return;
    agent_.step(world().time().delta);
    written_ = agent_.position();
    // Forces a real position comparison at the next sync, so an outside move made after this write
    // is noticed.
    checked_stamp_ = latest_seen_ = 0;
    transform().set_position(written_);
    if (update_rotation) transform().set_rotation(agent_.rotation());
}

void NavMeshAgent::on_disable() {
    agent_.warp(agent_.position());
}

}  // namespace eng
