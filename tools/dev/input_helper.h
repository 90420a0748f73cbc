#pragma once
#include <vector>

#include "engine/input/input.h"

namespace game {

// Builds a touch record field by field (tests and tools). Synthetic touches reach the game only
// through scripted input; this never writes into the engine's own records.
class TouchCreator {
  public:
    float deltaTime = 0.0f;
    int tapCount = 1;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    eng::Vec2 deltaPosition{0.0f};
    int fingerId = 0;
    eng::Vec2 position{0.0f};
    eng::Vec2 rawPosition{0.0f};  // kept for tools; our touches carry one position

    eng::Touch Create() const {
        eng::Touch t;
        t.finger_id = fingerId;
        t.position = position;
        t.delta_position = deltaPosition;
        t.phase = phase;
        t.tap_count = tapCount;
        t.delta_time = deltaTime;
        return t;
    }
};

class InputHelper {
  public:
    // A new list holding the device's current touches.
    static std::vector<eng::Touch> GetTouches(const eng::Input& input) {
        std::vector<eng::Touch> touches;
        GetTouches(input, touches);
        return touches;
    }
    // The same into a caller's list, so a per-frame reader allocates nothing once it has grown.
    static void GetTouches(const eng::Input& input, std::vector<eng::Touch>& out) {
        out.clear();
        for (int i = 0; i < input.touch_count(); ++i) out.push_back(input.touch(i));
    }
    static inline TouchCreator lastFakeTouch;
};

}  // namespace game
