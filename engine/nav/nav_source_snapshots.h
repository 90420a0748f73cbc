#pragma once
// Copies source meshes for the build worker. The worker must never read a live Mesh (the game
// rewrites the snow walls while a build runs), so each request carries immutable copies; a mesh
// whose version has not changed since the previous request shares the copy made then.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/nav_tile_builder.h"
#include "engine/nav/nav_types.h"

namespace eng {

class NavSourceSnapshots {
public:
    // Replaces `out` with one input per source that has a mesh. Copies made for meshes absent from
    // `sources` are forgotten.
    void capture(const std::vector<NavBuildSource>& sources, std::vector<NavBuildInput>& out);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        std::shared_ptr<const NavSourceGeometry> geometry;
        bool used = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace eng
