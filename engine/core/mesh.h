#pragma once
// Triangle mesh data: positions, normals, texture coordinates and index triples. Pure data; the
// GL backend uploads a mesh when its version changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // empty, or one per vertex
    std::vector<Vec2> uv;       // empty, or one per vertex
    std::vector<Color> colors;  // empty (white), or one per vertex; multiplies the material
    std::vector<std::uint32_t>
        triangles;         // three indices per triangle, counter-clockwise seen from the front
    bool dynamic = false;  // rewritten often (hint for the uploader)

    // Bumped by mark_changed(); consumers (uploader, navigation sources) compare versions.
    std::uint64_t version() const { return version_; }
    void mark_changed() { ++version_; }

    void clear() {
        vertices.clear();
        normals.clear();
        uv.clear();
        colors.clear();
        triangles.clear();
        mark_changed();
    }
    std::size_t triangle_count() const { return triangles.size() / 3; }
    // Axis-aligned bounds of the vertices in the mesh's own space (zero box when empty). Kept
    // until the next mark_changed(), so per-frame callers do not walk the vertices again.
    Bounds bounds() const {
        if (bounds_version_ == version_) return bounds_;
        bounds_ = {};
        if (!vertices.empty()) {
            Vec3 lo = vertices[0], hi = vertices[0];
            for (const Vec3& v : vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            bounds_ = {(lo + hi) * 0.5f, hi - lo};
        }
        bounds_version_ = version_;
        return bounds_;
    }

  private:
    std::uint64_t version_ = 1;
    mutable std::uint64_t bounds_version_ = 0;
    mutable Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace eng
