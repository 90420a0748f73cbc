/*
 * Keeps one navigation mesh up to date around the tracked object. Enabling registers fresh mesh
 * data and fills it at once; later requests arrive through the notification and start a coroutine
 * that launches an asynchronous build and waits for it. Both ways share one function that collects
 * the sources and computes the box. The count of endless runs decides whether a request needs a
 * run of its own.
 */
#include "game/parking/local_nav_mesh_builder.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/world/world.h"

namespace game {

namespace {
// Counts one endless run for as long as its coroutine frame lives (stopping a run destroys it).
struct EndlessRunMark {
    int& runs;
    explicit EndlessRunMark(int& r) : runs(r) { ++runs; }
    ~EndlessRunMark() { --runs; }
    // A copy would lower the count on destruction without ever having raised it.
    EndlessRunMark(const EndlessRunMark&) = delete;
    EndlessRunMark& operator=(const EndlessRunMark&) = delete;
};
}  // namespace

eng::NavSystem* LocalNavMeshBuilder::Navigation() const {
    return world().services().get<eng::NavSystem>();
}

eng::Bounds LocalNavMeshBuilder::BuildBox(eng::Vec3 trackedPosition, eng::Vec3 size) {
    eng::Vec3 centre;
    for (int axis = 0; axis < 3; ++axis) {
        // A size of 80 gives steps of 8, so 13 snaps to 8 and -13 to -8. The size must not be zero
        // on any axis, as it ends up as a divisor.
        const float q = 0.1f * size[axis];
        centre[axis] = q * std::trunc(trackedPosition[axis] / q);
    }
    return eng::Bounds{centre, size};
}

void LocalNavMeshBuilder::on_enable() {
    eng::NavSystem* nav = Navigation();
    if (!nav) {
        eng::log::error("LocalNavMeshBuilder: no navigation service");
        return;
    }
    m_NavMesh = std::make_shared<eng::NavMeshData>();
    m_Instance = nav->add_data(m_NavMesh);
    if (!m_Tracked) m_Tracked = &transform();
    // Built synchronously, so the data is filled before any request is handled.
    UpdateNavMesh(false);
}

void LocalNavMeshBuilder::on_start() {
    OnRequestNavMeshUpdate().add<&LocalNavMeshBuilder::RequestNavMeshUpdate>(this);
}

void LocalNavMeshBuilder::on_destroy() {
    OnRequestNavMeshUpdate().remove<&LocalNavMeshBuilder::RequestNavMeshUpdate>(this);
}

void LocalNavMeshBuilder::on_disable() {
    if (eng::NavSystem* nav = Navigation()) nav->remove_data(m_Instance);
}

void LocalNavMeshBuilder::RequestNavMeshUpdate() {
    SingleUpdate();
}

void LocalNavMeshBuilder::SingleUpdate() {
    if (_endlessRuns > 0) return;
    // Must be cleared before the run starts, or CoUpdateMesh would find nothing to do.
    hasUpdated = false;
    runtimeUpdate = start_routine(CoUpdateMesh());
}

void LocalNavMeshBuilder::SetRuntimeNavMeshBuilder(bool enabled) {
    if (!runtimeUpdate) {
        if (enabled) runtimeUpdate = start_routine(CoUpdateMesh());
        return;
    }
    stop_routine(runtimeUpdate);
}

// Does nothing without a navigation service or before the first enable. Only the asynchronous form
// replaces m_Operation.
void LocalNavMeshBuilder::UpdateNavMesh(bool asyncUpdate) {
    eng::NavSystem* nav = Navigation();
    if (!nav || !m_NavMesh) return;
    eng::NavMeshSource::collect(world(), m_Sources);
    const eng::NavBuildSettings& settings = nav->build_settings(0);
    const eng::Transform& centre = m_Tracked ? *m_Tracked : transform();
    const eng::Bounds box = BuildBox(centre.position(), m_Size);
    if (asyncUpdate)
        m_Operation = nav->update_async(m_NavMesh, settings, m_Sources, box);
    else
        nav->update_now(m_NavMesh, settings, m_Sources, box);
}

// The awaitables are named locals: g++ 12 can destroy a non-trivial temporary inside a co_await
// expression twice, which here would drop the operation's shared state early.
eng::Routine LocalNavMeshBuilder::CoUpdateMesh() {
    if (update) {
        EndlessRunMark mark(_endlessRuns);
        for (;;) {
            UpdateNavMesh(true);
            // A copy, because a later request can overwrite m_Operation while this run waits. It
            // lives in the coroutine frame, so the reference captured below stays valid across the
            // wait.
            const eng::NavBuildOperation operation = m_Operation;
            eng::WaitUntil built = eng::wait_until([&operation] { return operation.done(); });
            co_await built;
        }
    } else if (!hasUpdated) {
        UpdateNavMesh(true);
        const eng::NavBuildOperation operation = m_Operation;
        eng::WaitUntil built = eng::wait_until([&operation] { return operation.done(); });
        co_await built;
        hasUpdated = true;
    }
}

}  // namespace game
