/*
 * Turns the frame's touches into swipe reports by comparing two stored positions, the one measured
 * from and the current one. The start of a touch sets both, movement or release updates the
 * current one, and DetectSwipe then picks the dominant axis and raises the matching direction.
 * Without an input service the frame is skipped.
 */
#include "common/swipe/swipe_detector.h"

#include <cmath>

#include "engine/world/world.h"
#include "tools/dev/input_helper.h"

namespace game {

void SwipeDetector::on_frame() {
    const eng::Input* input = world().services().get<eng::Input>();
    if (!input) return;
    InputHelper::GetTouches(*input, touches_);
    for (const eng::Touch& touch : touches_) {
        switch (touch.phase) {
            case eng::TouchPhase::Began:
                // Both positions start equal, so distance left over from an earlier touch cannot
                // count towards this one.
                fingerUpPos = fingerDownPos = touch.position;
                break;
            case eng::TouchPhase::Moved:
                if (detectSwipeAfterRelease) break;
                fingerDownPos = touch.position;
                DetectSwipe();
                break;
            case eng::TouchPhase::Ended:
                fingerDownPos = touch.position;
                DetectSwipe();
                break;
            case eng::TouchPhase::Stationary:
            case eng::TouchPhase::Cancelled:
                break;
        }
    }
}

float SwipeDetector::VerticalMoveValue() const {
    return std::fabs(fingerDownPos.y - fingerUpPos.y);
}
float SwipeDetector::HorizontalMoveValue() const {
    return std::fabs(fingerDownPos.x - fingerUpPos.x);
}

void SwipeDetector::DetectSwipe() {
    const float dy = fingerDownPos.y - fingerUpPos.y;
    const float dx = fingerDownPos.x - fingerUpPos.x;
    const float vertical = VerticalMoveValue(), horizontal = HorizontalMoveValue();
    if (vertical > SWIPE_THRESHOLD && vertical > horizontal) {
        if (dy > 0)
            OnSwipeUp();
        else if (dy < 0)
            OnSwipeDown();
        // Measuring restarts here, so one long drag can report repeatedly: with a threshold of 20,
        // upward moves of 15 report at 30 and again at 60.
        fingerUpPos = fingerDownPos;
    } else if (horizontal > SWIPE_THRESHOLD && horizontal > vertical) {
        if (dx > 0)
            OnSwipeRight();
        else if (dx < 0)
            OnSwipeLeft();
        fingerUpPos = fingerDownPos;
    }
}

}  // namespace game
