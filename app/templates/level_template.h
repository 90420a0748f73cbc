#pragma once
// The level template builder: turns a checked level (LevelData) into the level's object tree,
// with every field the behaviours read set from the file or a documented default
// (docs/levels.md):
//
//   <level name>
//     LevelController      the rule keeper; lists the slots, the cars and the robot
//     Ground               the car park's surface (navigation source) and its four walls
//     Snow                 the snow field over the park, its visuals under SnowVisuals
//     Slot i               trigger volume tagged "Snow", the mask (Dirt), the bay's ground mesh on
//                          the mask layer, entry and final points, effects, reveal, label
//     Car i                one per slot, queued at the entrance; navigation agent and effects
//     Obstacle i           solid scenery the robot bounces off
//     Battery i            trigger tagged "Battery": a charge back
//     TollBooth            lane cut and barrier (optional)
//     ShovelBot            the robot (tagged "Player") and RobotClip, its clip shape
//     Surroundings         the snowy land, banks and trees around the park
// Every object on screen carries a MeshRenderer (or particles) with a material of LevelLook.
#include <cstdint>

#include "app/templates/level_data.h"
#include "app/templates/level_look.h"
#include "engine/core/result.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/object_template.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/ui/font.h"
#include "game/flow/level_controller.h"
#include "game/robot/shovel_bot_template.h"

namespace game {
class DestructibleTrunkFaceRenderer;
}

namespace plow {

// Physics layers.
inline constexpr int kRobotLayer = 8;
// The bays' ground meshes, hit by the masks' rays: bay i on layer kSlotMaskLayer + i (a level has
// at most 16 bays, so layers 9 to 24).
inline constexpr int kSlotMaskLayer = 9;
static_assert(kMaxSlots <= 16, "each bay needs a physics layer of its own");
inline constexpr int SlotMaskLayer(std::size_t slot) {
    return kSlotMaskLayer + static_cast<int>(slot % kMaxSlots);
}

inline constexpr float kRobotCutDiameter = 3.0f;

// The cars' clearance from snow walls and obstacles: the agent radius the navigation mesh is built
// with (the main scene reads it from here). Recast keeps it in whole cells of 0.2 plus the wall's
// own cell, so the mesh ends about 0.8 from the remaining snow.
inline constexpr float kCarClearance = 0.7f;

// The mask covers the bay at 40 pixels a unit, which keeps the 14-pixel gap between stamps at
// 0.35 units. The brush is the cut's disc: a brush pixel wipes only where the cut surely clears,
// so the mask never reads cleaner than the snow.
inline constexpr int kMaskPixelsPerUnit = 40;
inline constexpr int kSlotMaskMult = 2;
inline constexpr int kBrushSize =
    static_cast<int>(kRobotCutDiameter * kMaskPixelsPerUnit / kSlotMaskMult + 0.5f);

// The boundary walls stand just outside the level's play area.
inline constexpr float kWallHeight = 2.0f;
inline constexpr float kWallThickness = 1.0f;
// A car's body, as the level builds it (the queue may stand partly beyond the walls).
inline constexpr float kCarLength = 4.3f;
inline constexpr float kCarWidth = 2.0f;

// The main scene's assets a level shares. All required.
// The robot's set (cutPosition, AllowCut, AimDirection, maxAccumulatedForce, OnBeginCut,
// OnStartGameplay, snowBrush, aimMaterial) is part of the level's: the main scene fills it once and
// the robot's template takes it as it stands.
struct LevelAssets : game::ShovelBotAssets {
    eng::Channel<>* OnLevelLose = nullptr;
    eng::Channel<>* OnLoamCleared = nullptr;
    // Raised when the robot hits something hard (the camera shakes); optional.
    eng::Channel<>* OnRobotHardHit = nullptr;
    eng::Variable<float>* cutDiameter = nullptr;
    eng::MaterialPtr faceMaterial, edgeMaterial, slotMaterial;
    eng::Ref<game::DestructibleTrunkFaceRenderer> faceRenderer;
    // Everything else on screen, and the slide preview's shared settings.
    LevelLook look;
    eng::Variable<float>* deltaTransparencyTrajectory = nullptr;
    eng::Variable<float>* maxTransparencyTrajectory = nullptr;
    eng::Variable<float>* dotRadiusTrajectory = nullptr;
    // The slot labels' font; null draws them with the built-in stroke font.
    std::shared_ptr<const eng::Font> labelFont;
    // The level publishes its controller here as it is built; optional.
    game::LevelControllerVariable* levelController = nullptr;
};

// The behaviours' own checks of the values a level gives them (sizes that allocate, shapes that
// must be finite); the error names the level file and the field.
eng::Result<void> CheckLevelSettings(const LevelData& level);

// The template; `level` is copied into it.
eng::ObjectTemplate LevelTemplate(const LevelData& level, const LevelAssets& assets);

// The brush the robot stamps into the masks (green 0 wipes, 1 keeps).
eng::TexturePtr MakeSnowBrush();
// A bay's starting mask for a bay of `baySize` (width, length): full snow (green 1) all over.
// The bay reads clean once the level's cleanThreshold percent of it is wiped, and then clears
// the rest of its rectangle itself (game::BayClearance).
eng::TexturePtr BayMask(eng::Vec2 baySize);

}  // namespace plow
