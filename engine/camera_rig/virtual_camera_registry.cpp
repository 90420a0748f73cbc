/*
 * Keeps a list of cameras it does not own and scans it on each request, so priorities can change
 * without re-sorting.
 */
#include "engine/camera_rig/virtual_camera_registry.h"

#include <algorithm>

#include "engine/camera_rig/virtual_camera.h"

namespace eng {

void VirtualCameraRegistry::add(VirtualCamera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
        cameras_.push_back(camera);
}

void VirtualCameraRegistry::remove(VirtualCamera* camera) {
    std::erase(cameras_, camera);
}

VirtualCamera* VirtualCameraRegistry::best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        // A camera destroyed this frame is still listed until its disable hook runs.
        if (!c->is_active_and_enabled()) continue;
        // Of two cameras at priority 10 with orders 3 and 5, the one with 5 wins wherever it
        // stands in the list.
        if (!best || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->priority_order() > best->priority_order()))
            best = c;
    }
    return best;
}

}  // namespace eng
