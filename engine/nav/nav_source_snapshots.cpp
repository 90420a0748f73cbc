/*
 * Keeps immutable geometry copies of source meshes between build requests, and a record of the
 * last request's sources. capture refreshes both and turns the sources into build inputs;
 * same_as_last_capture compares a new list with that record without copying geometry.
 */
#include "engine/nav/nav_source_snapshots.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

namespace {
// Owner comparison: a new mesh at a freed one's address is a different mesh.
bool same_mesh(const std::weak_ptr<Mesh>& a, const MeshPtr& b) {
    // The weak_ptr keeps the control block alive after the mesh dies, so an expired entry cannot
    // match a later mesh.
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

// A list holding a null mesh never matches, because capture records only sources that have one.
bool NavSourceSnapshots::same_as_last_capture(const std::vector<NavBuildSource>& sources) const {
    if (sources.size() != last_.size()) return false;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const NavBuildSource& s = sources[i];
        const Captured& c = last_[i];
        if (!s.mesh || !same_mesh(c.mesh, s.mesh) || c.version != s.mesh->version() ||
            c.area != s.area || c.transform != s.transform)
            return false;
    }
    return true;
}

bool NavSourceSnapshots::capture(const std::vector<NavBuildSource>& sources,
                                 std::vector<NavBuildInput>& out) {
    const bool had_meshes = !entries_.empty();
    bool kept_any = false;
    out.clear();
    last_.clear();
    for (Entry& e : entries_) e.used = false;
    for (const NavBuildSource& src : sources) {
        if (!src.mesh) continue;
        // Recorded even if the coordinates turn out bad below, so an unchanged list still compares
        // equal.
        last_.push_back(Captured{src.mesh, src.mesh->version(), src.transform, src.area});
        Entry* found = nullptr;
        for (Entry& e : entries_) {
            if (same_mesh(e.mesh, src.mesh)) {
                found = &e;
                break;
            }
        }
        kept_any = kept_any || found;
        if (!found) {
            entries_.push_back(Entry{src.mesh, 0, nullptr, false});
            found = &entries_.back();
        }
        if (!found->geometry || found->version != src.mesh->version()) {
            found->geometry = NavSourceGeometry::copy_of(src.mesh->vertices, src.mesh->triangles,
                                                         found->geometry.get());
            found->version = src.mesh->version();
            if (!found->geometry->coordinates_ok())
                log::error("navigation source " + src.name +
                           ": mesh has NaN or huge coordinates; left out of the navigation build");
        }
        // Set for rejected meshes too: their entry survives the erase below, and the same version
        // is neither copied nor reported again at the next request.
        found->used = true;
        if (found->geometry->coordinates_ok())
            out.push_back(NavBuildInput{found->geometry, src.transform, src.area});
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.used; });
    return had_meshes && !kept_any;
}

}  // namespace eng
