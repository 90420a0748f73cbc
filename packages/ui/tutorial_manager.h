#pragma once
// The tutorial overlay: a looping hand animation and, if enabled, a prompt text panel over the
// game. Show starts the animation at its first frame; Hide stops it on its frame. The prompt's
// text is written by the game; its parent object is the panel that is shown and hidden.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/ui/graphic.h"
#include "packages/ui/tutorial_type.h"

namespace game {

class TutorialManager : public eng::Behaviour {
  public:
    eng::Color tutorialColor = eng::Color::white();
    eng::Variable<float>* speedMultiplier = nullptr;      // unset counts as 1
    eng::Variable<bool>* isToShowTutorialText = nullptr;  // unset counts as true
    TutorialType* tutorialType = nullptr;
    eng::Ref<eng::Image> image;
    eng::Ref<eng::Text> tutorialTextUI;
    std::string tutorialDescription;
    float tempTimeFrame = 0.0f;
    eng::SpritePtr tempSprite;

    void Show();
    void Hide();
    // The overlay is running (its image's object is active).
    bool Running() const;

    void on_frame() override;

  private:
    void NextFrame();
    void SetTextPanel();
};

}  // namespace game
