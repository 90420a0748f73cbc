#pragma once
// Shows the win or the lose panel a while after the level is won or lost, by raising the channel
// the panel listens to. Each call starts its own wait (scaled time; a delay of 0 still waits for
// the next frame), so two calls raise twice. CancelPending drops every wait not yet over: a level
// started meanwhile (a reload during the wait) gets no panel over it.
#include <memory>
#include <optional>
#include <vector>

#include "common/timing/timed_sequence.h"
#include "engine/scene/component.h"
#include "engine/shared/asset.h"

namespace game {

class EndPanelBehaviour : public eng::Behaviour {
  public:
    std::optional<eng::ValueRef<float>> delayToShowWinPanel;
    std::optional<eng::ValueRef<float>> delayToShowLosePanel;
    eng::Channel<>* OnActivateWinScreen = nullptr;
    eng::Channel<>* OnActivateLoseScreen = nullptr;

    void ShowWinPanel();
    void ShowLosePanel();
    void CancelPending();
    bool HasPending() const;

  private:
    void Show(const std::optional<eng::ValueRef<float>>& delay, eng::Channel<>* channel);
    std::vector<std::shared_ptr<TimedSequence>> pending_;
};

}  // namespace game
