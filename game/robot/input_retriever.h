#pragma once
// Copies the on-screen joystick's reading into the shared aim variable every frame. Only clear
// deflections are copied, so a drag that drifts back towards the centre (or a lifted finger)
// keeps the last clear reading until the robot resets the variable at launch.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/shared/asset.h"
#include "engine/ui/joystick.h"

namespace game {

class InputRetriever : public eng::Behaviour {
  public:
    static constexpr float kMinDeflection = 0.1f;  // readings must be strictly longer

    eng::Ref<eng::Joystick> joystickTarget;         // may be empty
    eng::Variable<eng::Vec2>* direction = nullptr;  // required whenever the joystick is set

    void on_frame() override;
};

}  // namespace game
