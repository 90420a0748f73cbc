/*
 * Turns the motion of a cut point into two brush meshes and one integer polygon, then passes
 * itself to the terrain manager. UpdateTouch picks a circle or a swept capsule by phase; Build
 * writes the outline into points_ and centres_, FillMesh turns it into a mesh and FillVertices
 * into the polygon. Both arrays are scratch that the next outline overwrites, so the order inside
 * Build decides which radius the polygon gets. Clip runs after Build, because the manager reads
 * the finished shape.
 */
#include "game/snow/clip_shape.h"

#include <algorithm>
#include <cmath>

#include "game/snow/destructible_terrain_manager.h"
#include "game/snow/triangulate.h"

namespace game {
namespace {

constexpr float kBrushMargin = 0.1f;  // the cutting polygon is this much wider than the brush

eng::Vec2 on_circle(eng::Vec2 centre, float r, float degrees) {
    const float t = degrees * eng::kDeg2Rad;
    return centre + r * eng::Vec2(std::cos(t), std::sin(t));
}

}  // namespace

ClipShape::ClipShape()
    : mesh(std::make_shared<eng::Mesh>()), mesh02(std::make_shared<eng::Mesh>()) {
    mesh->dynamic = true;
    mesh02->dynamic = true;
}

void ClipShape::UpdateTouch() {
    switch (clipPhase) {
        case ClipPhase::Stop:
            return;
        case ClipPhase::Begin:
            currentTouchPoint = CutPoint();
            Build(currentTouchPoint);
            Clip();
            // The first sweep in Moving starts from the last full circle, so this must be kept up
            // to date here.
            previousTouchPoint = currentTouchPoint;
            return;
        case ClipPhase::Moving: {
            const eng::Vec2 end = CutPoint();
            currentTouchPoint = end;
            // With the default threshold of 0.1, a move of 0.06 gives 0.0036, not above 0.01, and
            // nothing is cut; another 0.06 the same way makes 0.12 from the previous point,
            // 0.0144, and the capsule covers both moves.
            const eng::Vec2 d = end - previousTouchPoint;
            // Small moves add up: the previous point stays until the total exceeds the threshold.
            if (d.x * d.x + d.y * d.y <= touchMoveDistance * touchMoveDistance) return;
            Build(previousTouchPoint, end);
            Clip();
            previousTouchPoint = currentTouchPoint;
            return;
        }
    }
}

void ClipShape::CirclePoints(eng::Vec2 centre, float r) {
    // A negative count becomes 0, which leaves the outline empty and skips the division by n in
    // the loop.
    const int n = std::max(segmentCount, 0);
    points_.clear();
    centres_.clear();
    for (int i = 0; i < n; ++i) {
        // From straight below the centre, clockwise.
        points_.push_back(
            on_circle(centre, r, -360.0f / static_cast<float>(n) * static_cast<float>(i) - 90.0f));
        centres_.push_back(centre);
    }
}

void ClipShape::CapsulePoints(eng::Vec2 begin, eng::Vec2 end, float r) {
    const int n = std::max(segmentCount, 0);
    const int h = n / 2;
    // Read from touchLine, so Build must have set that line for this begin and end first. For n =
    // 10, h is 5 and the step 36 degrees: the first arc runs from A + 270 to A + 90, the second
    // from A + 90 to A - 90.
    const float A = touchLine.angle;
    const float step = n > 0 ? 360.0f / static_cast<float>(n) : 0.0f;
    points_.clear();
    centres_.clear();
    // The rear half circle around begin (right of the motion, behind, left), then the front half
    // around end, clockwise; for odd n the two arcs are unequal.
    for (int j = 0; j <= h; ++j) {
        points_.push_back(on_circle(begin, r, A + 270.0f - step * static_cast<float>(j)));
        centres_.push_back(begin);
    }
    // Starts at h again, not h + 1: the same angle around the other centre gives the far end of a
    // straight side. Ten segments thus make 6 + 6 = 12 points.
    for (int k = h; k <= n; ++k) {
        points_.push_back(on_circle(end, r, A + 270.0f - step * static_cast<float>(k)));
        centres_.push_back(end);
    }
}

void ClipShape::FillMesh(eng::Mesh& target, float r) const {
    target.clear();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const eng::Vec2 p = points_[i];
        target.vertices.emplace_back(p.x, p.y, 0.0f);
        // Unit length only if r is the radius the points were made with, and r must not be 0.
        target.normals.emplace_back((p.x - centres_[i].x) / r, (p.y - centres_[i].y) / r, 0.0f);
    }
    Triangulate::Execute(target.vertices, target.triangles);
}

void ClipShape::FillVertices() {
    vertices.clear();
    for (const eng::Vec2& p : points_) vertices.push_back(VectorEx::ToVector2i(p));
}

void ClipShape::Build(eng::Vec2 centre) {
    const float r = radius();
    CirclePoints(centre, r);
    FillMesh(*mesh, r);
    const float R = r + kBrushMargin;
    CirclePoints(centre, R);
    FillMesh(*mesh02, R);
    // Must follow the outline at R: the polygon is taken from whatever points_ holds last.
    FillVertices();
}

void ClipShape::Build(eng::Vec2 begin, eng::Vec2 end) {
    // Comes first because both CapsulePoints calls use its angle; CheckBlockOverlapping uses the
    // same line later.
    touchLine = TouchLineOverlapCheck(begin, end);
    const float r = radius();
    CapsulePoints(begin, end, r);
    FillMesh(*mesh, r);
    const float R = r + kBrushMargin;
    CapsulePoints(begin, end, R);
    FillMesh(*mesh02, R);
    FillVertices();
}

ClipBounds ClipShape::GetBounds() const {
    const float r = radius();
    switch (clipPhase) {
        case ClipPhase::Begin:
            return {currentTouchPoint - eng::Vec2(r), currentTouchPoint + eng::Vec2(r)};
        case ClipPhase::Moving:
            return {glm::min(previousTouchPoint, currentTouchPoint) - eng::Vec2(r),
                    glm::max(previousTouchPoint, currentTouchPoint) + eng::Vec2(r)};
        case ClipPhase::Stop:
            break;
    }
    return {};
}

bool ClipShape::CheckBlockOverlapping(eng::Vec2 p, float size) const {
    const float r = radius();
    switch (clipPhase) {
        // Treats the circle as its bounding square, so a block near a corner may pass without
        // being touched. With r = 1 and size = 0.5 an axis passes below a distance of 1.25;
        // exactly 1.25 fails.
        case ClipPhase::Begin:
            return std::fabs(currentTouchPoint.x - p.x) - r - size * 0.5f < 0.0f &&
                   std::fabs(currentTouchPoint.y - p.y) - r - size * 0.5f < 0.0f;
        case ClipPhase::Moving:
            // Distance to the infinite line; the bounds keep the test near the segment.
            return touchLine.GetDistance(p) - r - size / touchLine.dividend < 0.0f;
        case ClipPhase::Stop:
            break;
    }
    return false;
}

void ClipShape::Clip() {
    DestructibleTerrainManager::Instance().Clip(*this, clipType);
}

}  // namespace game
