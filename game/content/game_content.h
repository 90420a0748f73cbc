#pragma once
// What the game registers with the engine: its shading models, its sounds and its sprite drawings.
// The engine and its devices know no game; the programs hand them this content. It is made once
// per process, at its first use, and shared read-only by every world and thread after that.
#include "engine/audio/sound_bank.h"
#include "engine/render/shading.h"
#include "engine/ui/sprite_paint.h"

namespace game {

struct GameContent {
    eng::ShadingLibrary shadings;
    eng::SoundBank sounds;
    eng::sprites::SpriteDrawings sprites;
};

// The process's content, built by the first call (safe from any thread).
const GameContent& SharedGameContent();

}  // namespace game
