#pragma once
// A parking slot's snow mask: a private copy of the slot's mask texture that the plough robot
// wipes pixel by pixel, a running sum of the snow left and the clean percentage taken from it.
//
// Mask convention: a pixel's green is the snow on that spot, 0 clean to 1 full snow; stamps write
// red 0, blue 0, alpha 1. The working mask keeps green as float and is quantised only when it is
// uploaded, so dirtAmount always equals what the pixels hold (an 8-bit mask would keep losing
// amount under half-keeping brush pixels while the stored value stays put).
#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/shared/delegate.h"
#include "engine/time/routine.h"

namespace game {

class Dirt : public eng::Behaviour {
  public:
    // City-block distance in mask pixels a hit must move from the last stamp before it stamps.
    static constexpr int kMinStampDistance = 14;
    static constexpr float kRayLift = 1.0f;
    static constexpr float kRayLength = 99.0f;

    // The slot's snow material; replaced at start by a private copy, also given to meshRenderer.
    eng::MaterialPtr material;
    // The initial mask; never written.
    eng::TexturePtr dirtMaskTextureBase;
    // Layers the ground ray may hit.
    std::uint32_t dirtLayerMask = 0;
    eng::Ref<eng::MeshRenderer> meshRenderer;
    // Not used here: the slot's reveal is played by the slot.
    eng::Ref<eng::ParticleSystem> cleanFX;
    // Clean percentage (0-100) at which the slot counts as fully clean.
    std::int32_t minAmountToFullClean = 0;
    // One brush pixel covers mult x mult mask pixels.
    std::int32_t mult = 4;
    // The working mask: the base's size, sharing its pixels from the start until the first wipe
    // (a texture copies on write), or a copy in four channels when the base has fewer.
    eng::TexturePtr dirtMaskTexture;
    // The base mask's snow when it is known already (SnowAmount of a mask shared by many slots);
    // none: summed at start.
    std::optional<float> dirtAmountBase;
    // Sum of the base mask's green.
    float dirtAmountTotal = 0.0f;
    // Snow left: dirtAmountTotal less the green every stamp removed.
    float dirtAmount = 0.0f;
    float cleanPercentage = 0.0f;
    // Mask pixel at which the last stamp was centred.
    glm::ivec2 lastPaintPixelPosition{0, 0};
    // Raised once, when the slot becomes fully clean (after the mask was wiped).
    eng::EventList<> OnCleanDirt;
    bool isFullCleaned = false;

    float CleanPercentage() const { return cleanPercentage; }

    // Casts a ray down from just above position onto the ground of dirtLayerMask and stamps
    // dirtBrush into the mask at the texture coordinate it hits; then updates the percentage and
    // completes the slot when it crosses minAmountToFullClean. A null brush stamps nothing.
    // Stamps are kMinStampDistance apart; `anyDistance` stamps however near the last one was.
    void TryClean(eng::Vec3 position, const eng::TexturePtr& dirtBrush, bool anyDistance = false);
    // TryClean after the ray: hit is the texture coordinate under the robot, or none for a miss.
    void CleanAtTextureCoord(std::optional<eng::Vec2> hit, const eng::TexturePtr& dirtBrush,
                             bool anyDistance = false);
    // Wipes the whole working mask (one upload); changes no amount, percentage or flag.
    void Complete();
    // Wipes the mask column by column, uploading after every 11 columns and pausing between
    // batches for 1 / max(1, width / 10) seconds of scaled time.
    eng::Routine SmoothClean();
    // The clean percentage computed afresh from the amounts.
    float GetDirtAmount() const;

    // The sum of a mask's green, column by column, as dirtAmountTotal holds it.
    static float SnowAmount(const eng::Texture& mask);

    // The level loader's check of a slot's mask and the brush that will wipe it: fails for a
    // missing mask, one whose green sums to zero (the slot could never count as clean), a missing
    // or empty brush, or a mult outside 1..kMaxMult. The error's field names the offending one.
    static constexpr int kMaxMult = 64;
    static eng::Result<void> ValidateSettings(const eng::Texture* dirtMaskTextureBase,
                                              const eng::Texture* dirtBrush, int mult);

    void on_start() override;

  private:
    // Zero snow in the base counts as a clean slot, never as 0 / 0.
    float Percentage() const;
};

}  // namespace game
