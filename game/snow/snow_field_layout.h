#pragma once
// Where a snow field's objects go so that its cuts, its face, its walls and the navigation mesh
// all agree. A level describes the field by one ground rectangle; PlaceSnowField turns it into
// the field's origin (its object's world position, read as a clip-plane point) and the pose of
// meshParents, whose local frame is the field's visual space (integer point (X, Y) drawn at
// (X / 100000, Y / 100000, 0), walls down to local z = depth).
//
// The clip plane: a ground point (x, y, z) is the clip-plane point (x, z + 10.3).
#include <cstdint>

#include "engine/core/math.h"

namespace game {

inline constexpr float kClipPlaneZOffset = 10.3f;

// The clip-plane point of a world position (its height is dropped).
inline eng::Vec2 ToClipPlane(eng::Vec3 world) {
    return {world.x, world.z + kClipPlaneZOffset};
}
// The ground point of a clip-plane point, at height y.
inline eng::Vec3 FromClipPlane(eng::Vec2 clip, float y) {
    return {clip.x, y, clip.y - kClipPlaneZOffset};
}

// One field rectangle on the ground: its corner with the lowest x and z, the ground height
// under it, and the block grid that covers it from that corner toward +x and +z.
struct SnowFieldRect {
    eng::Vec2 groundMin{0.0f};  // world (x, z)
    float groundY = 0.0f;
    float blockSize = 2.0f;
    std::int32_t resolutionX = 1;
    std::int32_t resolutionY = 1;
    float depth = 1.0f;
};

struct SnowFieldPlacement {
    // The field object's world position: x and y are the clip-plane corner; z is unused and set
    // to the rectangle's ground z so the object sits beside its field in a top view.
    eng::Vec3 trunkPosition{0.0f};
    // meshParents' world pose: on the snow's top surface over the corner, turned so that local
    // x is world x, local y world z and local z world down, so walls run from the top surface
    // (local z = 0) down to the ground (local z = depth).
    eng::Vec3 meshParentsPosition{0.0f};
    eng::Quat meshParentsRotation = eng::identity_rotation();
    // The visuals' local position under meshParents.
    eng::Vec3 offset{0.0f};
};

SnowFieldPlacement PlaceSnowField(const SnowFieldRect& rect);

}  // namespace game
