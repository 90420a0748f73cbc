/*
 * Answers the geometric queries of a fixed circle from its centre and radius, while the polygon
 * and mesh queries share one error report and return empty results.
 */
#include "game/snow/placed_circle_clipper.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace game {

ClipBounds PlacedCircleClipper::GetBounds() const {
    return {clipPosition - eng::Vec2(radius), clipPosition + eng::Vec2(radius)};
}

// Tests the circle's bounding square, so a block near its corner can pass without touching the
// circle. With radius 0.6 and size 2, centres must be under 1.6 apart on both axes.
bool PlacedCircleClipper::CheckBlockOverlapping(eng::Vec2 p, float size) const {
    return std::fabs(clipPosition.x - p.x) - radius - size * 0.5f < 0.0f &&
           std::fabs(clipPosition.y - p.y) - radius - size * 0.5f < 0.0f;
}

void PlacedCircleClipper::GetVertices(Polygon& out) const {
    out.clear();
    const int n = segmentCount > 0 ? segmentCount : 0;
    for (int i = 0; i < n; ++i) {
        // Four segments give -90, -180, -270 and -360 degrees: bottom, left, top, right.
        const float t =
            (-360.0f / static_cast<float>(n) * static_cast<float>(i) - 90.0f) * eng::kDeg2Rad;
        out.push_back(
            VectorEx::ToVector2i(clipPosition + radius * eng::Vec2(std::cos(t), std::sin(t))));
    }
}

void PlacedCircleClipper::ReportNotImplemented(const char* what) const {
    if (reported_) return;
    reported_ = true;
    eng::log::error(std::string("PlacedCircleClipper.") + what + " is not implemented");
}

const Polygon& PlacedCircleClipper::GetVertices() const {
    // Static because the caller receives a reference that must outlive this call.
    static const Polygon empty;
    ReportNotImplemented("GetVertices");
    return empty;
}

eng::MeshPtr PlacedCircleClipper::GetMesh() const {
    ReportNotImplemented("GetMesh");
    return nullptr;
}

}  // namespace game
