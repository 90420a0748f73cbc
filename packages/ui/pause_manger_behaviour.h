#pragma once
// The pause button and the player's settings: sound on, vibration on and motion (reduced or
// not). The settings are read from the preferences store when the behaviour is created
// ("audioON", "vibrationON"; only a stored 1 means on, and a fresh install has both on;
// "reducedMotionON", off unless a 1 is stored) and written only by Save, which the scene calls
// when the pause panel closes and when the application is paused or closed.
#include "engine/prefs/prefs.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/ui/graphic.h"

namespace game {

class PauseMangerBehaviour : public eng::Behaviour {
  public:
    static constexpr const char* AudioKey = "audioON";
    static constexpr const char* VibrationKey = "vibrationON";

    eng::Channel<>* onOpenPanel = nullptr;
    eng::Channel<>* onClosePanel = nullptr;
    eng::Variable<bool>* isOpen = nullptr;
    eng::Variable<bool>* AudioStatus = nullptr;
    eng::Variable<bool>* VibrationStatus = nullptr;
    // Motion on: true unless the player asked for reduced motion ("reducedMotionON", see
    // engine/prefs/motion_settings.h).
    eng::Variable<bool>* MotionStatus = nullptr;
    bool isToHideOnEndScreen = true;
    eng::SpritePtr spritePauseUp;
    eng::SpritePtr spritePauseDown;
    eng::Ref<eng::Image> imageButtonPause;
    // The preferences store; when null, the world's eng::Prefs service.
    eng::Prefs* prefs = nullptr;

    void ClickedPauseButton();
    eng::SpritePtr GetPauseButtonSprite() const;
    void HideOnEndScreen();
    // Shows the pause button again (a new level started).
    void ShowPauseButton();
    void Save();

    void on_create() override;
    void on_pause(bool paused) override;

  private:
    eng::Prefs* Store() const;
};

}  // namespace game
