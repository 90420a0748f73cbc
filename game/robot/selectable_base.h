#pragma once
// The base of everything the player can press on in the level.
#include "engine/scene/component.h"

namespace game {

class SelectableBase : public eng::Behaviour {
  public:
    bool isSelected = false;

    virtual void OnSelect() { isSelected = true; }
    virtual void OnDeselect() { isSelected = false; }
    virtual bool CanSelect() { return true; }
};

}  // namespace game
