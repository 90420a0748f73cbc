#include "engine/render/shape_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

// The mesh's triangles corner by corner, as the device draws them.
std::vector<Vertex> Drawn(const Mesh& m) {
    std::vector<Vertex> out;
    for (std::uint32_t i : m.triangles)
        out.push_back({m.vertices[i], m.normals[i], m.colors[i], m.uv[i]});
    return out;
}

bool Same(const Vertex& a, const Vertex& b) {
    return a.position == b.position && a.normal == b.normal && a.color == b.color && a.uv == b.uv;
}

TEST(ShapeBuffer, MeshDrawsEveryTriangleWithAreaFromSharedCorners) {
    ShapeBuffer s;
    const Color red(1, 0, 0), blue(0, 0, 1);
    // A quad: its two triangles share a diagonal.
    s.quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, red);
    // The same corners in another colour: not shared with the quad before.
    s.quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, blue);
    // A cone's side from a quad whose top edge is one point: its second triangle has no area.
    s.quad({2, 0, 0}, {3, 0, 0}, {2.5f, 1, 0}, {2.5f, 1, 0}, red, {0, 0, 1});
    // A lone triangle after it.
    s.triangle({5, 0, 0}, {6, 0, 0}, {5, 0, 1}, blue);
    const std::shared_ptr<Mesh> m = s.to_mesh();

    const std::span<const Vertex> soup = s.vertices();
    std::vector<Vertex> expected(soup.begin(), soup.begin() + 15);
    expected.insert(expected.end(), soup.begin() + 18, soup.end());
    const std::vector<Vertex> drawn = Drawn(*m);
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(Same(drawn[i], expected[i])) << i;
    // 4 corners for each coloured quad, 3 for the cone's side and the triangle.
    EXPECT_EQ(m->vertices.size(), 4u + 4u + 3u + 3u);
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->colors.size(), m->vertices.size());
    EXPECT_EQ(m->uv.size(), m->vertices.size());
}

}  // namespace
}  // namespace eng
