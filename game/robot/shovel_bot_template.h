#pragma once
// The robot's object tree as a template, with every editor-set field of the robot, its two
// visuals, their effects and aim indicators wired up: the level builder and the tests use it.
//
//   robot (Rigidbody, CircleCollider, ShovelBot, RigidbodyVelocityLimiter)
//     releaseFX, snowPiecesFXLeft, snowPiecesFXRight (ParticleSystem)
//     shovelbot / snowplow (BotVisual, Animator)
//       pickBatteryFX, smokeFX, snowFX (ParticleSystem)
//       aim (AimShotVisual)
//         aimPivot, also the aimShot object: arrow, circle, stretchedArrow (MeshRenderer)
//           with stretchedJoint under the arrow body
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/object_template.h"
#include "engine/shared/asset.h"
#include "game/robot/color_gradient.h"

namespace game {

struct ShovelBotAssets {
    eng::Variable<eng::Vec3>* cutPosition = nullptr;
    eng::Variable<bool>* AllowCut = nullptr;
    eng::Variable<eng::Vec2>* AimDirection = nullptr;
    eng::Variable<float>* maxAccumulatedForce = nullptr;
    eng::Channel<>* OnBeginCut = nullptr;       // optional
    eng::Channel<>* OnStartGameplay = nullptr;  // the aim indicators hide themselves on it
    eng::TexturePtr snowBrush;
    eng::MaterialPtr aimMaterial;  // shared; each indicator tints its own copies ("_Tint")
};

struct ShovelBotSettings {
    std::string name = "ShovelBot";
    eng::Vec3 position{0.0f};
    int maxThrowAttempts = 6;
    float minSpeed = 0.1f;
    bool useShovelbotVisual = true;
    // Physics: a full-power launch crosses most of a car park and the robot rests in a few
    // seconds, bouncing readably off walls and obstacles.
    float radius = 0.6f;  // world units
    float height = 1.0f;
    float mass = 1.0f;           // kg
    float linearDamping = 1.2f;  // 1/s
    float restitution = 0.6f;
    float friction = 0.0f;      // the robot slides along walls rather than rolling off them
    float maxVelocity = 60.0f;  // the limiter's cap, below the solver's 100 units/s
    int layer = 8;              // the selection ray's layer
    eng::Vec3 aimOffset{0.0f, 0.05f, 0.0f};  // the indicator's pivot relative to the robot
    ColorGradient forceGradient{{{0.0f, eng::Color(0.3f, 0.9f, 0.3f)},
                                 {0.5f, eng::Color(1.0f, 0.85f, 0.2f)},
                                 {1.0f, eng::Color(0.95f, 0.25f, 0.2f)}}};
};

eng::ObjectTemplate ShovelBotTemplate(const ShovelBotAssets& assets,
                                      const ShovelBotSettings& settings);

}  // namespace game
