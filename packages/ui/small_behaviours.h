#pragma once
// Three small pieces of the pause menu and its buttons.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/ui/button.h"

namespace game {

// Nudges a button's caption while the button is held. Start remembers the caption's resting
// place; a button made non-interactable while held keeps the caption where it is.
class ButtonPressedDisplacement : public eng::Behaviour {
  public:
    int offsetX = 0;
    int offsetY = 4;
    eng::Ref<eng::UiRect> textRect;
    eng::Vec3 pos{0.0f};
    eng::Ref<eng::Button> button;

    void Down();
    void Up();
    void on_start() override;
};

// The pause menu's reload button.
class UIPauseMenuReload : public eng::Behaviour {
  public:
    eng::Channel<>* reload = nullptr;
    void Reload() {
        if (reload) reload->raise();
    }
};

// Stops and restarts game time for the pause menu.
class PauseBehaviour : public eng::Behaviour {
  public:
    void SetPauseState(bool isPaused);
};

}  // namespace game
