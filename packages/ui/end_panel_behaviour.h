#pragma once
// Shows the win or the lose panel a while after the level is won or lost, by raising the channel
// the panel listens to. Each call starts its own wait (scaled time; a delay of 0 still waits for
// the next frame), so two calls raise twice.
#include <optional>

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

  private:
    void Show(const std::optional<eng::ValueRef<float>>& delay, eng::Channel<>* channel);
};

}  // namespace game
