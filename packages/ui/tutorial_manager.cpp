/*
 * Steps a sprite animation on a timer and shows or hides its image and text panel. Show rewinds
 * the frame index, fetches a frame and activates the image; on_frame then counts the hold time
 * down and fetches the next one. The image object's active flag is the running state, so hiding it
 * also stops the timer.
 */
#include "packages/ui/tutorial_manager.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/world/world.h"

namespace game {

namespace {
eng::GameObject* TextPanel(const eng::Text* text) {
    if (!text) return nullptr;
    eng::Transform* parent = text->transform().parent();
    return parent ? &parent->game_object() : nullptr;
}
}  // namespace

bool TutorialManager::Running() const {
    const eng::Image* i = image.get();
    return i && i->game_object().active_self();
}

void TutorialManager::SetTextPanel() {
    const bool show = !isToShowTutorialText || isToShowTutorialText->get();
    if (eng::GameObject* panel = TextPanel(tutorialTextUI.get())) panel->set_active(show);
}

void TutorialManager::NextFrame() {
    if (!tutorialType || !tutorialType->GetSprite(tempSprite, tempTimeFrame, tutorialDescription))
        return;
    if (eng::Image* i = image.get()) {
        i->sprite = tempSprite;
        i->set_native_size();
        i->color = tutorialColor;
    }
    if (eng::Text* t = tutorialTextUI.get()) t->color = tutorialColor;
}

void TutorialManager::Show() {
    // GetSprite advances before it hands out, so -1 makes frame 0 the next one.
    if (tutorialType) tutorialType->index = -1;
    NextFrame();
    if (eng::Image* i = image.get()) i->game_object().set_active(true);
    SetTextPanel();
}

void TutorialManager::Hide() {
    if (eng::Image* i = image.get()) i->game_object().set_active(false);
    if (eng::GameObject* panel = TextPanel(tutorialTextUI.get())) panel->set_active(false);
}

void TutorialManager::on_frame() {
    if (!Running()) return;
    const float speed = speedMultiplier ? speedMultiplier->get() : 1.0f;
    tempTimeFrame -= world().time().delta * speed;
    if (tempTimeFrame > 0.0f) return;
    // The new hold time replaces the remainder, so overshoot is dropped and one call advances at
    // most one frame.
    NextFrame();
    SetTextPanel();
}

}  // namespace game
