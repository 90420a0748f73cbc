#pragma once
// An on/off button bound to a shared boolean (the sound and vibration switches). Toggle flips the
// variable; UpdateSprite shows onSprite or offSprite from it (the click list calls both).
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/ui/button.h"

namespace game {

class ToggleButtonBehaviour : public eng::Behaviour {
  public:
    eng::SpritePtr onSprite;
    eng::SpritePtr offSprite;
    eng::SpritePtr pressedSprite;  // may be absent
    eng::Variable<bool>* toggleVariable = nullptr;
    eng::Ref<eng::Image> image;
    eng::Ref<eng::Button> button;

    void Toggle();
    void UpdateSprite();
    void UpdateButton();
    void CacheComponenents();

    void on_start() override;
};

}  // namespace game
