#include "engine/nav/nav_mesh_source.h"

#include <algorithm>

#include "engine/render/mesh_holder.h"
#include "engine/scene/game_object.h"
#include "engine/world/world.h"

namespace eng {

namespace {
// Non-owning: a marker is listed only between its on_enable and on_disable, and on_disable always
// runs before a component is destroyed. One list per world.
struct EnabledMarkers {
    std::vector<NavMeshSource*> list;
};
std::vector<NavMeshSource*>& enabled_markers(World& world) {
    return world.registries().get<EnabledMarkers>().list;
}
}  // namespace

void NavMeshSource::on_enable() {
    auto& markers = enabled_markers(world());
    if (std::find(markers.begin(), markers.end(), this) == markers.end()) markers.push_back(this);
}

void NavMeshSource::on_disable() {
    std::erase(enabled_markers(world()), this);
}

std::size_t NavMeshSource::enabled_count(World& world) {
    return enabled_markers(world).size();
}

void NavMeshSource::collect(World& world, std::vector<NavBuildSource>& out) {
    out.clear();
    for (NavMeshSource* marker : enabled_markers(world)) {
        if (!marker->alive()) continue;
        const MeshHolder* holder = marker->game_object().get_component<MeshHolder>();
        if (!holder || !holder->mesh()) continue;
        out.push_back(NavBuildSource{holder->mesh(), marker->transform().local_to_world(),
                                     marker->area, marker->game_object().name()});
    }
}

}  // namespace eng
