/*
 * Checks the delay and channel of the requested outcome, then leaves the raise to a timed
 * sequence.
 */
#include "packages/ui/end_panel_behaviour.h"

#include "common/timing/timed_sequence.h"
#include "engine/core/log.h"

namespace game {

void EndPanelBehaviour::ShowWinPanel() {
    Show(delayToShowWinPanel, OnActivateWinScreen);
}

void EndPanelBehaviour::ShowLosePanel() {
    Show(delayToShowLosePanel, OnActivateLoseScreen);
}

void EndPanelBehaviour::Show(const std::optional<eng::ValueRef<float>>& delay,
                             eng::Channel<>* channel) {
    if (!delay || !channel) {
        eng::log::error("Missing references: EndPanelBehaviour");
        return;
    }
    // The delay is read now, while the channel pointer is copied because the callback outlives
    // this call.
    TimedSequence::CreateSequence(this, delay->get(), [channel] { channel->raise(); });
}

}  // namespace game
