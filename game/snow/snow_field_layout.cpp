/*
 * Turns one ground rectangle into the field's clip-plane origin and the pose of its visuals, both
 * anchored at the same corner.
 */
#include "game/snow/snow_field_layout.h"

namespace game {

SnowFieldPlacement PlaceSnowField(const SnowFieldRect& rect) {
    SnowFieldPlacement p;
    const eng::Vec2 corner = ToClipPlane({rect.groundMin.x, rect.groundY, rect.groundMin.y});
    // A groundMin of (4, 6) gives (4, 16.3, 6).
    p.trunkPosition = {corner.x, corner.y, rect.groundMin.y};
    p.meshParentsPosition = {rect.groundMin.x, rect.groundY + rect.depth, rect.groundMin.y};
    p.meshParentsRotation = eng::euler_degrees(90.0f, 0.0f, 0.0f);
    p.offset = eng::Vec3(0.0f);
    return p;
}

}  // namespace game
