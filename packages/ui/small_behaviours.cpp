/*
 * Moves a button's caption between its resting place and an offset one, and switches the world's
 * time scale between 0 and 1.
 */
#include "packages/ui/small_behaviours.h"

#include "engine/scene/game_object.h"
#include "engine/world/world.h"

namespace game {

void ButtonPressedDisplacement::on_start() {
    button = game_object().get_component<eng::Button>();
    if (eng::UiRect* r = textRect.get()) pos = {r->anchored_position, 0.0f};
}

void ButtonPressedDisplacement::Down() {
    eng::Button* b = button.get();
    eng::UiRect* r = textRect.get();
    if (!b || !r || !b->interactable) return;
    // Measured from the resting place, so repeated presses do not add up: with the default offsetY
    // of 4, y 10 becomes 6.
    r->anchored_position = {pos.x + static_cast<float>(offsetX),
                            pos.y - static_cast<float>(offsetY)};
}

void ButtonPressedDisplacement::Up() {
    eng::Button* b = button.get();
    eng::UiRect* r = textRect.get();
    if (!b || !r || !b->interactable) return;
    r->anchored_position = {pos.x, pos.y};
}

void PauseBehaviour::SetPauseState(bool isPaused) {
    world().time().time_scale = isPaused ? 0.0f : 1.0f;
}

}  // namespace game
