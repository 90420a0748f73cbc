#pragma once
// Marks its object's mesh as navigation-mesh build geometry. While enabled it is listed in a
// static collection; collect() turns the collection into build sources (each mesh with its
// object's world transform and the marker's area).
#include <vector>

#include "engine/nav/nav_types.h"
#include "engine/scene/component.h"

namespace eng {

class NavMeshSource : public Component {
  public:
    NavMeshSource() = default;
    explicit NavMeshSource(int area_index) : area(area_index) {}

    int area = kNavWalkableArea;

    // Replaces `out` with the sources of every enabled marker, in the order they were enabled.
    // A marker whose object has no live MeshHolder, or whose holder has no mesh, is skipped.
    static void collect(std::vector<NavBuildSource>& out);
    static std::size_t enabled_count();

    void on_enable() override;
    void on_disable() override;
};

}  // namespace eng
