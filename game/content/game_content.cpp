#include "game/content/game_content.h"

#include "game/content/game_shadings.h"

namespace game {

namespace {

GameContent Build() {
    GameContent c;
    RegisterShadings(c.shadings);
    return c;
}

}  // namespace

const GameContent& SharedGameContent() {
    static const GameContent content = Build();
    return content;
}

}  // namespace game
