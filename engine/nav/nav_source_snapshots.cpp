#include "engine/nav/nav_source_snapshots.h"

#include <algorithm>

namespace eng {

void NavSourceSnapshots::capture(const std::vector<NavBuildSource>& sources, std::vector<NavBuildInput>& out) {
    out.clear();
    for (Entry& e : entries_) e.used = false;
    for (const NavBuildSource& src : sources) {
        if (!src.mesh) continue;
        Entry* found = nullptr;
        for (Entry& e : entries_) {
            // owner comparison: a new mesh at a freed one's address is a different mesh
            if (!e.mesh.owner_before(src.mesh) && !src.mesh.owner_before(e.mesh)) {
                found = &e;
                break;
            }
        }
        if (!found) {
            entries_.push_back(Entry{src.mesh, 0, nullptr, false});
            found = &entries_.back();
        }
        if (!found->geometry || found->version != src.mesh->version()) {
            auto copy = std::make_shared<NavSourceGeometry>();
            copy->vertices = src.mesh->vertices;
            copy->triangles = src.mesh->triangles;
            found->geometry = std::move(copy);
            found->version = src.mesh->version();
        }
        found->used = true;
        out.push_back(NavBuildInput{found->geometry, src.transform, src.area});
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.used; });
}

}  // namespace eng
