#pragma once
// The level's colours: a cold, bright winter morning over a car park. Kept in one place so the
// scene reads as one picture.
#include "engine/core/math.h"

namespace plow::palette {

inline constexpr eng::Color kBackground{0.50f, 0.60f, 0.70f};  // the frozen land around the park
inline constexpr eng::Color kVerge{0.74f, 0.80f, 0.89f};       // snow banks outside the walls
inline constexpr eng::Color kAsphalt{0.33f, 0.35f, 0.38f};
inline constexpr eng::Color kKerb{0.62f, 0.64f, 0.67f};
inline constexpr eng::Color kSnow{0.86f, 0.89f, 0.94f};
inline constexpr eng::Color kSnowWall{0.66f, 0.76f, 0.90f};
inline constexpr eng::Color kSnowRim{0.66f, 0.73f, 0.82f};  // trodden snow at a cut's edge
inline constexpr eng::Color kSlotLine{0.98f, 0.80f, 0.18f};
// A buried bay's outline over the snow: a deep blue that reads on white at overview distance.
inline constexpr eng::Color kBayOutline{0.10f, 0.22f, 0.55f};
inline constexpr eng::Color kSlotLineClean{0.45f, 0.88f, 0.45f};
inline constexpr eng::Color kSlotResidue{0.93f, 0.95f, 0.99f, 0.85f};
inline constexpr eng::Color kRobotBody{0.98f, 0.56f, 0.14f};
inline constexpr eng::Color kRobotTop{0.20f, 0.22f, 0.27f};
inline constexpr eng::Color kRobotBlade{0.55f, 0.62f, 0.70f};
inline constexpr eng::Color kRobotLight{0.35f, 0.95f, 0.55f};
inline constexpr eng::Color kRobotLightDead{0.95f, 0.25f, 0.20f};
inline constexpr eng::Color kObstacle{0.56f, 0.52f, 0.50f};
inline constexpr eng::Color kBollard{0.95f, 0.45f, 0.12f};
inline constexpr eng::Color kBatteryBody{0.22f, 0.80f, 0.42f};
inline constexpr eng::Color kBatteryCap{0.92f, 0.94f, 0.96f};
inline constexpr eng::Color kBooth{0.30f, 0.45f, 0.70f};
inline constexpr eng::Color kBarrier{0.90f, 0.20f, 0.20f};
inline constexpr eng::Color kWindow{0.16f, 0.20f, 0.28f};
inline constexpr eng::Color kTyre{0.10f, 0.10f, 0.12f};
inline constexpr eng::Color kParticle{0.82f, 0.88f, 0.98f,
                                      0.9f};  // thrown snow, bluish to show on snow
inline constexpr eng::Color kSmoke{0.55f, 0.57f, 0.62f, 0.5f};
inline constexpr eng::Color kSparkle{0.55f, 1.0f, 0.6f, 0.9f};
inline constexpr eng::Color kLaneLine{0.95f, 0.95f, 0.92f};
inline constexpr eng::Color kWall{0.52f, 0.54f, 0.58f};
inline constexpr eng::Color kWallCap{0.66f, 0.67f, 0.70f};
inline constexpr eng::Color kPine{0.16f, 0.38f, 0.30f};
inline constexpr eng::Color kTrunk{0.40f, 0.28f, 0.20f};
inline constexpr eng::Color kHeadlight{1.0f, 0.97f, 0.80f};
inline constexpr eng::Color kTailLight{0.85f, 0.10f, 0.10f};
inline constexpr eng::Color kBladeEdge{0.30f, 0.32f, 0.36f};
inline constexpr eng::Color kPlowBody{0.98f, 0.80f, 0.15f};
inline constexpr eng::Color kPlowBlade{0.95f, 0.42f, 0.10f};
inline constexpr eng::Color kBeacon{1.0f, 0.55f, 0.10f};
inline constexpr eng::Color kBoothGlass{0.55f, 0.75f, 0.90f};
inline constexpr eng::Color kWarning{0.98f, 0.80f, 0.10f};
inline constexpr eng::Color kBolt{1.0f, 0.90f, 0.15f};
inline constexpr eng::Color kBatteryGlow{0.45f, 1.0f, 0.55f};
inline constexpr eng::Color kDot{0.22f, 0.52f, 0.98f, 1.0f};  // the slide preview, blue on the snow

// Car bodies, one after another by car index.
inline constexpr eng::Color kCars[] = {
    {0.86f, 0.18f, 0.22f}, {0.18f, 0.48f, 0.86f}, {0.20f, 0.70f, 0.55f}, {0.96f, 0.76f, 0.20f},
    {0.55f, 0.32f, 0.78f}, {0.95f, 0.50f, 0.65f}, {0.30f, 0.30f, 0.34f}, {0.98f, 0.98f, 0.98f},
};

inline eng::Color with_alpha(eng::Color c, float a) {
    return {c.r, c.g, c.b, a};
}
inline eng::Color shade(eng::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace plow::palette
