/*
 * Keeps a running account of the snow left in a slot's mask while stamps wipe it. Start-up makes
 * the working mask and sets the total and remaining amounts; an accepted hit then goes from ground
 * ray to mask pixel to stamp, and the green the stamp reports as removed is taken off the
 * remaining amount, so the mask need not be summed again. Start-up has to come first, since a hit
 * without a working mask returns early. Once the percentage reaches the threshold, the mask is
 * wiped, the event is raised and later hits are ignored.
 */
#include "game/snow/dirt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/world/world.h"
#include "game/snow/dirt_stamp.h"

namespace game {
namespace {

// trunc(coord * size) as an int; a non-finite coordinate gives none. Kept far inside int range
// so the distance test cannot overflow.
std::optional<int> HitPixel(float coord, int size) {
    // Coordinate 0.5 on a 256-pixel side gives 128, and 1.0 gives 256, one past the last pixel;
    // that can still be a stamp centre, because the stamp is clipped to the mask.
    const float f = coord * static_cast<float>(size);
    if (!std::isfinite(f)) return std::nullopt;
    return static_cast<int>(std::clamp(f, -1.0e9f, 1.0e9f));
}

const eng::Color kWiped{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

void Dirt::on_start() {
    if (material) material = eng::instantiate_material(*material);
    if (meshRenderer && material) meshRenderer->set_material(material);

    if (dirtMaskTextureBase) {
        const eng::Texture& base = *dirtMaskTextureBase;
        // Four channels whatever the base is; float storage when the base has it.
        const auto format = base.format() == eng::TextureFormat::RgbaFloat
                                ? eng::TextureFormat::RgbaFloat
                                : eng::TextureFormat::Rgba8;
        if (base.format() == format) {
            dirtMaskTexture = std::make_shared<eng::Texture>(base);
            dirtMaskTexture->name.clear();
        } else {
            dirtMaskTexture = std::make_shared<eng::Texture>(base.width(), base.height(), format);
            dirtMaskTexture->copy_pixels(base);
        }
    } else {
        eng::log::error("Dirt: no base mask");
        // An empty mask still lets hits run through to the percentage, which is 100 because the
        // total is 0 without a base.
        dirtMaskTexture = std::make_shared<eng::Texture>(0, 0);
    }
    dirtMaskTexture->apply();
    if (material) material->set_texture("_DirtMask", dirtMaskTexture);

    dirtAmountTotal = !dirtMaskTextureBase ? 0.0f
                      : dirtAmountBase     ? *dirtAmountBase
                                           : SnowAmount(*dirtMaskTextureBase);
    dirtAmount = dirtAmountTotal;
    if (material) material->set_int("_isFullCleaned", 0);
}

void Dirt::TryClean(eng::Vec3 position, const eng::TexturePtr& dirtBrush, bool anyDistance) {
    if (isFullCleaned) return;
    std::optional<eng::Vec2> hit;
    if (auto* physics = world().services().get<eng::PhysicsSystem>())
        if (auto h = physics->raycast(position + eng::Vec3(0.0f, kRayLift, 0.0f),
                                      eng::Vec3(0.0f, -1.0f, 0.0f), kRayLength, dirtLayerMask))
            hit = h->texture_coord;
    CleanAtTextureCoord(hit, dirtBrush, anyDistance);
}

void Dirt::CleanAtTextureCoord(std::optional<eng::Vec2> hit, const eng::TexturePtr& dirtBrush,
                               bool anyDistance) {
    if (isFullCleaned || !dirtMaskTexture) return;
    eng::Texture& mask = *dirtMaskTexture;
    if (hit) {
        const std::optional<int> px = HitPixel(hit->x, mask.width());
        const std::optional<int> py = HitPixel(hit->y, mask.height());
        if (px && py) {
            // Two clamped coordinates can lie 2e9 apart, so the sum over both axes can reach 4e9
            // and needs 64 bits.
            const long long moved =
                std::llabs(static_cast<long long>(*px) - lastPaintPixelPosition.x) +
                std::llabs(static_cast<long long>(*py) - lastPaintPixelPosition.y);
            // After a stamp at (100, 100), a hit at (107, 106) has moved 13 and is dropped, while
            // (107, 107) has moved 14 and stamps. With anyDistance only a hit on the very same
            // pixel is dropped.
            if (moved < kMinStampDistance && (!anyDistance || moved == 0)) return;
            lastPaintPixelPosition = glm::ivec2(*px, *py);
            eng::PixelRect touched;
            if (dirtBrush)
                dirtAmount =
                    static_cast<float>(static_cast<double>(dirtAmount) -
                                       StampDirtBrush(mask, *dirtBrush, *px, *py, mult, &touched));
            mask.apply(touched);
        }
    }
    // A miss gets here too, so a slot whose total is 0 can complete without the ray hitting
    // anything.
    cleanPercentage = Percentage();
    if (cleanPercentage >= static_cast<float>(minAmountToFullClean)) {
        // Set before the event is raised, so a listener that calls back into cleaning returns at
        // once.
        isFullCleaned = true;
        Complete();
        OnCleanDirt.raise();
    }
}

void Dirt::Complete() {
    if (!dirtMaskTexture) return;
    dirtMaskTexture->fill(kWiped);
    dirtMaskTexture->apply();
}

eng::Routine Dirt::SmoothClean() {
    const int batchSize = 10;
    const int width = dirtMaskTexture ? dirtMaskTexture->width() : 0;
    const int height = dirtMaskTexture ? dirtMaskTexture->height() : 0;
    // A mask under 10 pixels wide would divide by zero: pause one second per batch instead.
    const float pause = 1.0f / static_cast<float>(std::max(1, width / 10));
    // A mask 256 columns wide gets 23 batches of 11, each followed by a 0.04 second pause; the
    // last 3 columns wait for the upload after the loop.
    int counter = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) dirtMaskTexture->set_pixel(x, y, kWiped);
        if (counter < batchSize) {
            ++counter;
        } else {
            counter = 0;
            dirtMaskTexture->apply();
            co_await eng::wait_seconds(pause);
        }
    }
    if (dirtMaskTexture) dirtMaskTexture->apply();
}

float Dirt::SnowAmount(const eng::Texture& mask) {
    float total = 0.0f;
    for (int x = 0; x < mask.width(); ++x)
        for (int y = 0; y < mask.height(); ++y) total += mask.pixel(x, y).g;
    return total;
}

float Dirt::Percentage() const {
    if (dirtAmountTotal == 0.0f) return 100.0f;
    // A total of 200 with 50 left gives 75.
    return (1.0f - dirtAmount / dirtAmountTotal) * 100.0f;
}

float Dirt::GetDirtAmount() const {
    return Percentage();
}

eng::Result<void> Dirt::ValidateSettings(const eng::Texture* base, const eng::Texture* brush,
                                         int multiplier) {
    if (!base) return eng::Error{"", "dirtMaskTextureBase", "a snow mask texture"};
    float total = 0.0f;
    for (const eng::Color& c : base->pixels()) total += c.g;
    // The negated test also rejects a NaN sum.
    if (!(total > 0.0f))
        return eng::Error{"", "dirtMaskTextureBase",
                          "a snow mask with some snow (its green sums to zero, so the slot could "
                          "never count as clean)"};
    if (!brush || brush->width() == 0 || brush->height() == 0)
        return eng::Error{"", "dirtBrush", "a brush texture of at least 1 x 1 pixels"};
    if (multiplier < 1 || multiplier > kMaxMult)
        return eng::Error{"", "mult", "an integer from 1 to " + std::to_string(kMaxMult)};
    return {};
}

}  // namespace game
