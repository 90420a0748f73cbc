#pragma once
// A panel shown at the end of a level (won or lost) with one action button (Next, Retry). The
// button acts once per showing: a second tap, or a tap that lands while the action is under way,
// does nothing until the panel is shown again.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/delegate.h"
#include "engine/ui/button.h"

namespace game {

class EndPanel : public eng::Behaviour {
  public:
    eng::Ref<eng::Button> actionButton;
    eng::EventList<> onAction;

    // Activates the panel's object and arms its button.
    void Show();
    // Deactivates the panel's object.
    void Hide();
    bool Shown() const;
    bool Armed() const { return armed_; }

    void on_create() override;
    void on_destroy() override;

  private:
    void Act();
    bool armed_ = false;
};

}  // namespace game
