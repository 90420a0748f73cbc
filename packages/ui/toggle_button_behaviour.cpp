/*
 * Start fills missing references first, since the sprite setup that follows works through them;
 * after that Toggle changes just the shared variable and the picture waits for UpdateSprite.
 */
#include "packages/ui/toggle_button_behaviour.h"

#include "engine/scene/game_object.h"

namespace game {

void ToggleButtonBehaviour::on_start() {
    CacheComponenents();
    UpdateButton();
    UpdateSprite();
}

void ToggleButtonBehaviour::CacheComponenents() {
    // A reference set beforehand is kept, so the picture may sit on another object.
    if (!image) image = game_object().get_component<eng::Image>();
    if (!button) button = game_object().get_component<eng::Button>();
}

void ToggleButtonBehaviour::UpdateButton() {
    eng::Button* b = button.get();
    if (!b || !pressedSprite) return;
    b->sprite_swap = true;
    b->pressed_sprite = pressedSprite;
}

void ToggleButtonBehaviour::UpdateSprite() {
    eng::Image* i = image.get();
    if (!toggleVariable || !i) return;
    i->sprite = toggleVariable->get() ? onSprite : offSprite;
}

void ToggleButtonBehaviour::Toggle() {
    if (toggleVariable) toggleVariable->set(!toggleVariable->get());
}

}  // namespace game
