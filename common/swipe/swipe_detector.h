#pragma once
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/shared/asset.h"

namespace game {

// The game's touch swipe detector: reports a unit direction on `onSwipe` each time a touch has
// moved more than SWIPE_THRESHOLD pixels along its dominant axis since the last report (while it
// moves, or only when it ends with detectSwipeAfterRelease). Screen y grows upward; a drag of
// equal length on both axes never counts.
class SwipeDetector : public eng::Component {
  public:
    eng::Vec2 fingerDownPos{0.0f};  // the latest touch position
    eng::Vec2 fingerUpPos{0.0f};    // the reference position
    bool detectSwipeAfterRelease = false;
    float SWIPE_THRESHOLD = 20.0f;               // pixels
    eng::Channel<eng::Vec2>* onSwipe = nullptr;  // optional

    void on_frame() override;
    void DetectSwipe();
    float VerticalMoveValue() const;
    float HorizontalMoveValue() const;
    void OnSwipeUp() { Raise({0.0f, 1.0f}); }
    void OnSwipeDown() { Raise({0.0f, -1.0f}); }
    void OnSwipeLeft() { Raise({-1.0f, 0.0f}); }
    void OnSwipeRight() { Raise({1.0f, 0.0f}); }

  private:
    void Raise(eng::Vec2 direction) {
        if (onSwipe) onSwipe->raise(direction);
    }
    std::vector<eng::Touch> touches_;
};

}  // namespace game
