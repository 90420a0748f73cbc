/*
 * Turns press, release and click calls into events and a pressed look. The look follows pressed_,
 * through tint or a sprite override on the image, which points back to its button until
 * on_destroy.
 */
#include "engine/ui/button.h"

#include "engine/scene/game_object.h"
#include "engine/world/world.h"

namespace eng {

Color Button::tint() const {
    if (!interactable) return disabled_tint;
    if (pressed_ && !(sprite_swap && pressed_sprite)) return pressed_tint;
    return Color::white();
}

void Button::on_create() {
    if (!image) image = game_object().get_component<Image>();
    if (Image* i = image.get()) {
        i->button_ = this;
        i->set_raycast_target(true);
    }
}

void Button::show_pressed(bool on) {
    Image* i = image.get();
    if (!i || !sprite_swap) return;
    i->override_sprite = on && pressed_sprite ? pressed_sprite : nullptr;
}

void Button::Press() {
    // When not interactable, onDown is still raised but the look stays unpressed.
    pressed_ = interactable;
    show_pressed(pressed_);
    onDown.raise();
}

void Button::Release() {
    pressed_ = false;
    show_pressed(false);
    onUp.raise();
}

void Button::Click() {
    if (!interactable) return;
    onClick.raise();
    if (auto* events = world().services().get<EventSystem>())
        if (events->button_clicked) events->button_clicked->raise();
}

void Button::on_disable() {
    pressed_ = false;
    show_pressed(false);
}

void Button::on_destroy() {
    // Another button may have claimed this image since, and its pointer must stay.
    if (Image* i = image.get())
        if (i->button_ == this) i->button_ = nullptr;
}

}  // namespace eng
