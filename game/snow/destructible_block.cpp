/*
 * Stores a block's remaining polygons and turns their outlines into a wall band, written into flat
 * arrays with indices that start at 0 for each block.
 */
#include "game/snow/destructible_block.h"

namespace game {

void DestructibleBlock::UpdateSubEdgeMesh(PolygonSet&& inPolygons, float depth) {
    polygons.clear();
    polygons = std::move(inPolygons);

    std::size_t points = 0;
    for (const Polygon& polygon : polygons) points += polygon.size();
    // Each point yields two vertices and six indices, so a triangle needs 6 and 18. The arrays get
    // their full size first because the loop writes by index; with no polygons they all become
    // empty.
    subVertices.resize(2 * points);
    subTexCoords.resize(2 * points);
    subNormals.resize(2 * points);
    subTriangles.resize(6 * points);

    std::size_t j0 = 0;
    std::size_t t = 0;
    for (const Polygon& polygon : polygons) {
        const std::size_t n = polygon.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t j = j0 + 2 * k;
            const eng::Vec2 p = VectorEx::ToVector2f(polygon[k]);
            subVertices[j] = {p.x, p.y, 0.0f};
            subVertices[j + 1] = {p.x, p.y, depth};
            subTexCoords[j] = {0.0f, 0.0f};
            subTexCoords[j + 1] = {0.0f, 0.1f};
            subNormals[j] = {0.0f, 1.0f, 0.0f};
            subNormals[j + 1] = {0.0f, 1.0f, 0.0f};
            // The wrap goes to j0, the first vertex of this polygon, not of the block. For a lone
            // square the last point has j = 6 and gives the triangles 6, 0, 7 and 0, 1, 7.
            const bool last = k + 1 == n;
            const auto jj = static_cast<std::int32_t>(j);
            const auto d = static_cast<std::int32_t>(last ? j0 : j + 2);
            const auto e = static_cast<std::int32_t>(last ? j0 + 1 : j + 3);
            subTriangles[t++] = jj;
            subTriangles[t++] = d;
            subTriangles[t++] = jj + 1;
            subTriangles[t++] = d;
            subTriangles[t++] = e;
            subTriangles[t++] = jj + 1;
        }
        j0 += 2 * n;
    }
}

}  // namespace game
