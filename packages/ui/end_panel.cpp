/*
 * Links the button's click to onAction through armed_, which Show sets and both Hide and the first
 * accepted click clear.
 */
#include "packages/ui/end_panel.h"

#include "engine/scene/game_object.h"

namespace game {

void EndPanel::on_create() {
    if (eng::Button* b = actionButton.get()) b->onClick.add<&EndPanel::Act>(this);
}

void EndPanel::on_destroy() {
    if (eng::Button* b = actionButton.get()) b->onClick.remove<&EndPanel::Act>(this);
}

void EndPanel::Show() {
    armed_ = true;
    if (eng::Button* b = actionButton.get()) b->interactable = true;
    game_object().set_active(true);
}

void EndPanel::Hide() {
    armed_ = false;
    game_object().set_active(false);
}

bool EndPanel::Shown() const {
    return game_object().active_self();
}

void EndPanel::Act() {
    if (!armed_) return;
    // Disarmed before the raise, so a handler that calls Show leaves the panel armed for its next
    // showing.
    armed_ = false;
    if (eng::Button* b = actionButton.get()) b->interactable = false;
    onAction.raise();
}

}  // namespace game
