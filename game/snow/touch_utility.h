#pragma once
// The engine's touches for clip shapes that would follow a finger. Nothing in the snow surface
// reads it today; the robot's shape follows the robot instead.
#include "engine/input/input.h"
#include "engine/world/world.h"

namespace game {

struct TouchUtility {
    static constexpr bool Enabled = true;
    // This frame's touches; 0 when the world has no input service.
    static int TouchCount(eng::World& world);
    // Touch index of this frame, 0 <= index < TouchCount; a default touch when out of range.
    static eng::Touch GetTouch(eng::World& world, int index);
};

}  // namespace game
