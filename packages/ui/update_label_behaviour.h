#pragma once
// Writes the level label: the prefix, one space and the level number in decimal (or the prefix
// alone when `withNumber` is off).
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/ui/graphic.h"

namespace game {

class UpdateLabelBehaviour : public eng::Behaviour {
  public:
    std::string prependLabel = "level";
    eng::Ref<eng::Text> label;
    bool isToHideAtLevelEnd = true;
    eng::Variable<int>* levelPlaying = nullptr;
    bool withNumber = true;

    void ShowLabel();
    void HideLabel();
};

// "prefix N" for any int, the most negative one included.
std::string LevelLabelText(const std::string& prefix, int level);

}  // namespace game
