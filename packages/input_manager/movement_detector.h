#pragma once
#include <array>
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/object_template.h"
#include "packages/input_manager/input_actions.h"

namespace game::input_manager {

// Writes two axis variables every frame from the primary pointer button and an on-screen
// joystick, by the action flags chosen per axis. The handlers are built once at start and only
// swapped on the button's down and up edges, so a switch shows from the next frame; nothing is
// allocated per frame.
class MovementDetector : public eng::Component {
  public:
    eng::Variable<float>* horizontal = nullptr;  // required
    eng::Variable<float>* vertical = nullptr;    // required
    // Only the field's presence gates the detector, not the value it holds.
    eng::Variable<bool>* allowInput = nullptr;
    HorizontalAction horizontalActions = HorizontalAction::None;
    VerticalAction verticalActions = VerticalAction::None;
    eng::JoystickMode joystickType = eng::JoystickMode::Floating;
    const eng::ObjectTemplate* JoyStickTemplate = nullptr;
    // Required when either axis uses the joystick.
    eng::Ref<eng::GameObject> currentInstantiatedJoyStick;
    // Instantiated when the scene has no screen canvas (an object named "Canvas").
    const eng::ObjectTemplate* canvasForJoyStick = nullptr;

    void on_start() override;
    void on_frame() override;

    void OnJoystickTypeChanged();
    void OnHorizontalActionsChanged();
    void OnVerticalActionsChanged();
    void InstantiateJoyStick();
    void CleanJoyStick();

    IActionHandler* CurrentHorizontalAction() const { return _CurrentHorizontalAction; }
    IActionHandler* CurrentVerticalAction() const { return _CurrentVerticalAction; }

  private:
    using HandlerMap = std::array<std::unique_ptr<IActionHandler>, 2>;  // OnUpdate, OnMouseDown
    void InitHorizontalActions();
    void InitVerticalActions();
    eng::Joystick* Control() const;
    static IActionHandler* Entry(const HandlerMap& map, TypeOfUpdateAction type) {
        return map[static_cast<std::size_t>(type)].get();
    }

    IActionHandler* _CurrentHorizontalAction = nullptr;
    IActionHandler* _CurrentVerticalAction = nullptr;
    HandlerMap _horizontAlactionHandlers;
    HandlerMap _verticalActionHandlers;
};

// Moves its object in its own frame from the two axis variables (a test scene's player).
class InputManager_PlayerMovementTest : public eng::Component {
  public:
    eng::Variable<float>* horizontal = nullptr;
    eng::Variable<float>* vertical = nullptr;
    float speed = 5.0f;  // units per second

    void on_frame() override;
};

}  // namespace game::input_manager
