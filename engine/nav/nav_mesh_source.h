#pragma once
// Marks its object's mesh as navigation-mesh build geometry. While enabled it is listed in a
// world's collection; collect() turns the collection into build sources (each mesh with its
// object's world transform and the marker's area).
#include <vector>

#include "engine/nav/nav_types.h"
#include "engine/scene/component.h"

namespace eng {

class World;

class NavMeshSource : public Component {
  public:
    NavMeshSource() = default;
    explicit NavMeshSource(int area_index) : area(area_index) {}

    int area = kNavWalkableArea;

    // Replaces `out` with the sources of every marker enabled in `world`, in the order they were
    // enabled. A marker whose object has no live MeshHolder, or whose holder has no mesh, is
    // skipped.
    static void collect(World& world, std::vector<NavBuildSource>& out);
    static std::size_t enabled_count(World& world);

    void on_enable() override;
    void on_disable() override;
};

}  // namespace eng
