#include "app/main_scene/player_commands.h"

#include "engine/input/input.h"
#include "engine/world/world.h"

namespace plow {

void PlayerCommands::on_frame() {
    const eng::Input* input = world().services().get<eng::Input>();
    if (!input) return;
    if (input->key_down(eng::Key::Escape) || input->pad_button_down(eng::PadButton::Start)) {
        if (pause) pause();
    } else if (input->pad_button_down(eng::PadButton::East)) {
        if (back) back();
    }
    // Only mid-level: after a win or a fail the next load is already on its way.
    if (input->key_down(eng::Key::R) && retry && gameState &&
        gameState->Value() == game::GameState::Playing)
        retry();
}

}  // namespace plow
