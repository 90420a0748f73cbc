/*
 * Builds the shading, sound and sprite content in a function-local static, so the first call makes
 * it and later calls return the same object.
 */
#include "game/content/game_content.h"

#include "game/content/game_shadings.h"
#include "game/content/game_sounds.h"
#include "game/content/game_sprites.h"

namespace game {

namespace {

GameContent Build() {
    GameContent c;
    RegisterShadings(c.shadings);
    RegisterSounds(c.sounds);
    RegisterSprites(c.sprites);
    return c;
}

}  // namespace

const GameContent& SharedGameContent() {
    static const GameContent content = Build();
    return content;
}

}  // namespace game
