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

namespace game {
class DestructibleTrunkFaceRenderer;
}

namespace plow {

// Physics layers.
inline constexpr int kRobotLayer = 8;
inline constexpr int kSlotMaskLayer = 9;  // the bays' ground meshes, hit by the masks' rays

// The slot mask and the robot's brush: a stamp of 16 x 2 mask pixels covers the whole 32-pixel
// mask, so one pass down a bay's middle wipes it and a pass off to one side leaves part of it.
inline constexpr int kSlotMaskSize = 32;
inline constexpr int kBrushSize = 16;
inline constexpr int kSlotMaskMult = 2;
inline constexpr float kRobotCutDiameter = 2.4f;

// The main scene's assets a level shares. All required.
struct LevelAssets {
    eng::Channel<>* OnStartGameplay = nullptr;
    eng::Channel<>* OnLevelLose = nullptr;
    eng::Channel<>* OnBeginCut = nullptr;
    eng::Channel<>* OnLoamCleared = nullptr;
    eng::Variable<bool>* AllowCut = nullptr;
    eng::Variable<eng::Vec3>* cutPosition = nullptr;
    eng::Variable<eng::Vec2>* AimDirection = nullptr;
    eng::Variable<float>* maxAccumulatedForce = nullptr;
    eng::Variable<float>* cutDiameter = nullptr;
    eng::TexturePtr snowBrush;
    eng::MaterialPtr aimMaterial, faceMaterial, edgeMaterial, slotMaterial;
    eng::Ref<game::DestructibleTrunkFaceRenderer> faceRenderer;
    // Everything else on screen, and the slide preview's shared settings.
    LevelLook look;
    eng::Variable<float>* deltaTransparencyTrajectory = nullptr;
    eng::Variable<float>* maxTransparencyTrajectory = nullptr;
    eng::Variable<float>* dotRadiusTrajectory = nullptr;
};

// The behaviours' own checks of the values a level gives them (sizes that allocate, shapes that
// must be finite); the error names the level file and the field.
eng::Result<void> CheckLevelSettings(const LevelData& level);

// The template; `level` is copied into it.
eng::ObjectTemplate LevelTemplate(const LevelData& level, const LevelAssets& assets);

// The brush the robot stamps into the masks (green 0 wipes).
eng::TexturePtr MakeSnowBrush();

}  // namespace plow
