/*
 * Draws the battery's cell and fill from shape functions evaluated at each point, in proportion to
 * the requested size. Both keep the top tenth of the height for the cap, so their bodies share one
 * centre.
 */
#include "game/content/game_sprites.h"

namespace game {

namespace {

using eng::Vec2;
using namespace eng::sprites;

eng::SpritePtr BatteryCell(int w, int h) {
    const float cap = h * 0.1f;
    return paint(sprite::BatteryCell, w, h, [=](Vec2 p) {
        const Vec2 half{w * 0.5f - 2.0f, (h - cap) * 0.5f - 2.0f};
        const float body =
            outline(round_box(p, {w * 0.5f, (h - cap) * 0.5f}, half, w * 0.12f), w * 0.1f);
        // At h = 100 the cap spans 87.5 to 97.5 and the body ends at 88, so they overlap and join.
        const float top = round_box(p, {w * 0.5f, h - cap * 0.75f}, {w * 0.18f, cap * 0.5f}, 1.0f);
        return unite(body, top);
    });
}

eng::SpritePtr BatteryFill(int w, int h) {
    const float cap = h * 0.1f;
    return paint(sprite::BatteryFill, w, h, [=](Vec2 p) {
        const Vec2 half{w * 0.5f - w * 0.18f, (h - cap) * 0.5f - w * 0.18f};
        return round_box(p, {w * 0.5f, (h - cap) * 0.5f}, half, w * 0.06f);
    });
}

}  // namespace

void RegisterSprites(SpriteDrawings& drawings) {
    drawings.add(sprite::BatteryCell, BatteryCell);
    drawings.add(sprite::BatteryFill, BatteryFill);
}

}  // namespace game
