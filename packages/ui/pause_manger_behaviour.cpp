/*
 * Mirrors the stored settings in shared variables and runs the pause button. Creation copies the
 * store into the variables and Save copies them back, so on_create has to come first or Save would
 * overwrite the stored choices with whatever the variables held. The button flips the shared open
 * flag and tells listeners through one of two channels.
 */
#include "packages/ui/pause_manger_behaviour.h"

#include "engine/core/log.h"
#include "engine/prefs/motion_settings.h"
#include "engine/scene/game_object.h"
#include "engine/world/world.h"

namespace game {

eng::Prefs* PauseMangerBehaviour::Store() const {
    return prefs ? prefs : world().services().get<eng::Prefs>();
}

void PauseMangerBehaviour::on_create() {
    eng::Prefs* store = Store();
    if (AudioStatus) AudioStatus->set(!store || store->get_int(AudioKey, 1) == 1);
    if (VibrationStatus) VibrationStatus->set(!store || store->get_int(VibrationKey, 1) == 1);
    if (MotionStatus) MotionStatus->set(!eng::motion::reduced_motion(store));
}

void PauseMangerBehaviour::ClickedPauseButton() {
    if (!isOpen) return;
    isOpen->set(!isOpen->get());
    // The flag is flipped first because the sprite and the channel are both chosen from its new
    // value.
    if (eng::Image* image = imageButtonPause.get()) image->sprite = GetPauseButtonSprite();
    eng::Channel<>* c = isOpen->get() ? onOpenPanel : onClosePanel;
    if (c) c->raise();
}

eng::SpritePtr PauseMangerBehaviour::GetPauseButtonSprite() const {
    return isOpen && isOpen->get() ? spritePauseDown : spritePauseUp;
}

void PauseMangerBehaviour::HideOnEndScreen() {
    if (!isToHideOnEndScreen) return;
    if (eng::Image* image = imageButtonPause.get()) image->game_object().set_active(false);
}

void PauseMangerBehaviour::ShowPauseButton() {
    if (eng::Image* image = imageButtonPause.get()) image->game_object().set_active(true);
}

void PauseMangerBehaviour::Save() {
    eng::Prefs* store = Store();
    if (!store) return;
    // A missing sound or vibration variable is written as 0, which reads back as off; a missing
    // motion variable leaves its stored value alone.
    store->set_int(AudioKey, AudioStatus && AudioStatus->get() ? 1 : 0);
    store->set_int(VibrationKey, VibrationStatus && VibrationStatus->get() ? 1 : 0);
    if (MotionStatus) eng::motion::set_reduced_motion(*store, !MotionStatus->get());
    if (auto saved = store->save(); !saved) eng::log::error(saved.error().message());
}

void PauseMangerBehaviour::on_pause(bool paused) {
    if (paused) Save();
}

}  // namespace game
