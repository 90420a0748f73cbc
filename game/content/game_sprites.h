#pragma once
// The game's own sprite drawings, registered at start (RegisterSprites): the charge indicator's
// battery cell (outline and cap) and its fill (the inner body only).
#include "engine/ui/sprite_paint.h"

namespace game {

namespace sprite {
inline constexpr const char* BatteryCell = "BatteryCell";
inline constexpr const char* BatteryFill = "BatteryFill";
}  // namespace sprite

void RegisterSprites(eng::sprites::SpriteDrawings& drawings);

}  // namespace game
