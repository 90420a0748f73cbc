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
    std::vector<Vec3> normals;        // empty, or one per vertex
    std::vector<Vec2> uv;             // empty, or one per vertex
    std::vector<std::uint32_t> triangles;  // three indices per triangle, counter-clockwise seen from the front
    bool dynamic = false;             // rewritten often (hint for the uploader)

    // Bumped by mark_changed(); consumers (uploader, navigation sources) compare versions.
    std::uint64_t version() const { return version_; }
    void mark_changed() { ++version_; }

    void clear() {
        vertices.clear();
        normals.clear();
        uv.clear();
        triangles.clear();
        mark_changed();
    }
    std::size_t triangle_count() const { return triangles.size() / 3; }
    // Axis-aligned bounds of the vertices in the mesh's own space (zero box when empty).
    Bounds bounds() const {
        if (vertices.empty()) return {};
        Vec3 lo = vertices[0], hi = vertices[0];
        for (const Vec3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        return {(lo + hi) * 0.5f, hi - lo};
    }

private:
    std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace eng
