#pragma once
// Copies source meshes for the build worker. The worker must never read a live Mesh (the game
// rewrites the snow walls while a build runs), so each request carries immutable copies; a mesh
// whose version has not changed since the previous request shares the copy made then, and a
// changed one shares every chunk that stayed the same.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/nav_tile_builder.h"
#include "engine/nav/nav_types.h"

namespace eng {

class NavSourceSnapshots {
  public:
    // Replaces `out` with one input per source that has a mesh. A mesh with NaN or huge
    // coordinates is left out, with one error naming its object for each version of it. Copies
    // made for meshes absent from `sources` are forgotten. Returns true when the previous
    // capture had meshes and none of them is among these (another level's sources).
    bool capture(const std::vector<NavBuildSource>& sources, std::vector<NavBuildInput>& out);

    // True when `sources` are the ones of the last capture: the same meshes, at the same
    // versions, with the same transforms and areas, in the same order.
    bool same_as_last_capture(const std::vector<NavBuildSource>& sources) const;

  private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        std::shared_ptr<const NavSourceGeometry> geometry;
        bool used = false;
    };
    struct Captured {
        std::weak_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        Mat4 transform{1.0f};
        int area = 0;
    };
    std::vector<Entry> entries_;
    std::vector<Captured> last_;
};

}  // namespace eng
