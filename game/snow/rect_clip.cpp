/*
 * Turns a rectangle into the two outlines a cut needs, a mesh for painting and a wider polygon for
 * clipping, then hands itself to the terrain manager. Build has to run before Clip, as the polygon
 * is empty until then.
 */
#include "game/snow/rect_clip.h"

#include "game/snow/destructible_terrain_manager.h"

namespace game {

RectClip::RectClip() : mesh_(std::make_shared<eng::Mesh>()) {}

void RectClip::Build(eng::Vec2 centre, eng::Vec2 across, eng::Vec2 along, eng::Vec2 half) {
    const eng::Vec2 corners[4] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    mesh_->clear();
    vertices_.clear();
    // The centre lies inside the rectangle, so starting from it never enlarges the box.
    eng::Vec2 lo(centre), hi(centre);
    for (const eng::Vec2& c : corners) {
        const eng::Vec2 p = centre + across * (c.x * half.x) + along * (c.y * half.y);
        // With half (2, 1), the mesh reaches 2 and 1 from the centre and the polygon 2.1 and 1.1.
        const eng::Vec2 q = centre + across * (c.x * (half.x + kRectClipMargin)) +
                            along * (c.y * (half.y + kRectClipMargin));
        // Pushed out along this normal by the rim's width, each side moves out by that width.
        const eng::Vec2 n = across * c.x + along * c.y;
        mesh_->vertices.emplace_back(p.x, p.y, 0.0f);
        mesh_->normals.emplace_back(n.x, n.y, 0.0f);
        vertices_.push_back(VectorEx::ToVector2i(q));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    mesh_->triangles = {0, 1, 2, 0, 2, 3};
    bounds_ = {lo, hi};
}

// Compares against the axis-aligned box, so a block beside a turned rectangle may pass without
// touching it.
bool RectClip::CheckBlockOverlapping(eng::Vec2 p, float size) const {
    const float h = size * 0.5f;
    return p.x + h > bounds_.lowerPoint.x && p.x - h < bounds_.upperPoint.x &&
           p.y + h > bounds_.lowerPoint.y && p.y - h < bounds_.upperPoint.y;
}

void RectClip::Clip() {
    DestructibleTerrainManager::Instance().Clip(*this, ClipType::Sub);
}

}  // namespace game
