/*
 * Fills a text element from the shared level variable and empties it again on request.
 */
#include "packages/ui/update_label_behaviour.h"

#include "engine/core/log.h"

namespace game {

std::string LevelLabelText(const std::string& prefix, int level) {
    return prefix + " " + std::to_string(level);
}

void UpdateLabelBehaviour::ShowLabel() {
    eng::Text* text = label.get();
    if (!levelPlaying) {
        eng::log::error(
            "level label: connect the level variable (levelPlaying) on the label object");
        // An unset variable shows this text even when withNumber is off and the number would not
        // be needed.
        if (text) text->text = "Error:nullRef";
        return;
    }
    if (text)
        text->text = withNumber ? LevelLabelText(prependLabel, levelPlaying->get()) : prependLabel;
}

void UpdateLabelBehaviour::HideLabel() {
    if (!isToHideAtLevelEnd) return;
    if (eng::Text* text = label.get()) text->text.clear();
}

}  // namespace game
