#pragma once
// Rebuilds the cars' navigation mesh at run time from every enabled navigation-mesh source (the
// ground and the walls of the remaining snow) inside a box around a tracked object. Placed once
// in the scene; the robot asks for rebuilds through OnRequestNavMeshUpdate().
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_build_operation.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/shared/delegate.h"
#include "engine/shared/registries.h"
#include "engine/time/routine.h"

namespace game {

class LocalNavMeshBuilder : public eng::Behaviour {
  public:
    // Centre of the build box; the builder's own transform when empty at enable.
    eng::Ref<eng::Transform> m_Tracked;
    // Size of the build box, world units.
    eng::Vec3 m_Size{80.0f, 20.0f, 80.0f};
    // The mesh data being rebuilt, created at enable.
    eng::NavMeshDataPtr m_NavMesh;
    // The asynchronous rebuild started last.
    eng::NavBuildOperation m_Operation;
    // Lets the data be removed from the navigation service at disable.
    eng::NavDataInstance m_Instance;
    // Sources collected from the markers, refilled at every rebuild.
    std::vector<eng::NavBuildSource> m_Sources;
    // Rebuild request; every live builder of the current world runs RequestNavMeshUpdate.
    static eng::Notification<>& OnRequestNavMeshUpdate() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<>>(&key);
    }
    // When true, a started run never ends: it rebuilds again as soon as each rebuild completes.
    bool update = false;
    // The rebuild run most recently started.
    eng::RoutineHandle runtimeUpdate;
    // Whether the requested single rebuild has completed.
    bool hasUpdated = true;

    void RequestNavMeshUpdate();
    void SingleUpdate();
    // Editor binding: starts a run when none was started and `enabled`; stops the stored run
    // whatever `enabled` is.
    void SetRuntimeNavMeshBuilder(bool enabled);
    void UpdateNavMesh(bool asyncUpdate);

    // The build box for a tracked position: each centre coordinate snapped toward zero to a
    // multiple of a tenth of the size on that axis, so small moves keep the same box.
    static eng::Bounds BuildBox(eng::Vec3 trackedPosition, eng::Vec3 size);

    void on_enable() override;
    void on_start() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    eng::Routine CoUpdateMesh();
    eng::NavSystem* Navigation() const;

    // Endless runs alive now. The robot requests every 0.2 s; letting each request start
    // another endless run would pile up rebuild loops without bound.
    int _endlessRuns = 0;
};

}  // namespace game
