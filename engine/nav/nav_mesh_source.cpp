#include "engine/nav/nav_mesh_source.h"

#include <algorithm>

#include "engine/render/mesh_holder.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
// Non-owning: a marker is listed only between its on_enable and on_disable, and on_disable always
// runs before a component is destroyed.
std::vector<NavMeshSource*>& enabled_markers() {
    static std::vector<NavMeshSource*> markers;
    return markers;
}
}  // namespace

void NavMeshSource::on_enable() {
    auto& markers = enabled_markers();
    if (std::find(markers.begin(), markers.end(), this) == markers.end()) markers.push_back(this);
}

void NavMeshSource::on_disable() {
    std::erase(enabled_markers(), this);
}

std::size_t NavMeshSource::enabled_count() {
    return enabled_markers().size();
}

void NavMeshSource::collect(std::vector<NavBuildSource>& out) {
    out.clear();
    for (NavMeshSource* marker : enabled_markers()) {
        if (!marker->alive()) continue;
        const MeshHolder* holder = marker->game_object().get_component<MeshHolder>();
        if (!holder || !holder->mesh()) continue;
        out.push_back(NavBuildSource{holder->mesh(), marker->transform().local_to_world(),
                                     marker->area, marker->game_object().name()});
    }
}

}  // namespace eng
