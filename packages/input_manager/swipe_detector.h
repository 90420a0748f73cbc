#pragma once
#include "engine/scene/component.h"
#include "engine/shared/asset.h"
#include "packages/input_manager/swipe_data.h"

namespace game::input_manager {

// Turns a press-drag-release of the primary pointer button into one of four screen directions
// (y grows upward): raises the direction's channel, then `onSwipe` with the full record. The five
// channels are required (CheckWiring reports any missing one; the raise is then skipped).
class SwipeDetector : public eng::Component {
  public:
    eng::Vec2 _fingerDownPosition{0.0f};  // the latest position: set at press, again at release
    eng::Vec2 _fingerUpPosition{0.0f};    // the reference: set at press, moved after a swipe
    eng::Ref<eng::GameObject> _affectedObject;
    eng::Channel<>* swipeUp = nullptr;
    eng::Channel<>* swipeLeft = nullptr;
    eng::Channel<>* swipeRight = nullptr;
    eng::Channel<>* swipeDown = nullptr;
    SwipeDataEvent* onSwipe = nullptr;
    float minDistanceForSwipe = 20.0f;  // pixels, on at least one axis

    void on_start() override;
    void on_frame() override;

    void DetectSwipe();
    void SendSwipe(SwipeDirection direction);
    eng::GameObject* GetHitObject() const;
    float VerticalMovementDistance() const;
    float HorizontalMovementDistance() const;
    bool SwipeDistanceCheckMet() const;
    bool IsVerticalSwipe() const;
    // One error naming every missing channel; false when any is missing.
    bool CheckWiring() const;

  private:
    static void Raise(eng::Channel<>* channel) {
        if (channel) channel->raise();
    }
};

}  // namespace game::input_manager
