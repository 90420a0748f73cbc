/*
 * Both public calls go through Show, which checks the wiring and queues a timed raise in pending_.
 * HasPending and CancelPending work on that same list.
 */
#include "packages/ui/end_panel_behaviour.h"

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
    // Waits that are over are dropped here, so the list holds the live ones only.
    std::erase_if(pending_,
                  [](const std::shared_ptr<TimedSequence>& s) { return !s->IsRunning(); });
    // The delay is read now and the lambda keeps its own channel pointer, so later changes to
    // either field do not affect this wait.
    pending_.push_back(
        TimedSequence::CreateSequence(this, delay->get(), [channel] { channel->raise(); }));
}

bool EndPanelBehaviour::HasPending() const {
    for (const std::shared_ptr<TimedSequence>& s : pending_)
        if (s->IsRunning()) return true;
    return false;
}

void EndPanelBehaviour::CancelPending() {
    // Stopped first, since clearing the list only drops this component's references.
    for (const std::shared_ptr<TimedSequence>& s : pending_) s->Stop();
    pending_.clear();
}

}  // namespace game
