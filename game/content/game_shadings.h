#pragma once
// The game's shading models and the material properties they read, registered with the engine at
// start (RegisterShadings). A new model is one more id here and one more add() in the source.
#include "engine/render/shading.h"

namespace game {

namespace shading {
// The snow's top: "_MainTex" red is snow left (1) to cut (0), a bright rim between; green is the
// snow 3 texels round each point.
inline constexpr eng::Shading SnowFace = eng::registered_shading(0);
// The cut walls of the snow: lit snow, darker toward the ground.
inline constexpr eng::Shading SnowWall = eng::registered_shading(1);
// A bay's paint and its snow: "_DirtMask" green, "_isFullCleaned", "_isReachable", "_Size".
inline constexpr eng::Shading SlotMarking = eng::registered_shading(2);
// A buried bay's outline over the snow, fading where the mask is wiped.
inline constexpr eng::Shading SlotHint = eng::registered_shading(3);
// The snow's top where it lies whole ("_MainTex" red at least half), drawn before everything
// opaque with "_ColorMask" 0: its depth turns away the ground and walls under whole snow before
// they are shaded, and the face drawn later at the same depth covers it. Elsewhere it draws
// nothing.
inline constexpr eng::Shading SnowCover = eng::registered_shading(4);
}  // namespace shading

namespace shading_property {
inline constexpr const char* kDirtMask = "_DirtMask";            // texture: green is snow left
inline constexpr const char* kIsFullCleaned = "_isFullCleaned";  // int: 1 once the bay is clean
inline constexpr const char* kIsReachable =
    "_isReachable";                            // float: 0 when its car cannot reach it
inline constexpr const char* kSize = "_Size";  // vector: a bay's width and length in metres
}  // namespace shading_property

// Adds the game's models, in the order of their ids.
void RegisterShadings(eng::ShadingLibrary& library);

}  // namespace game
