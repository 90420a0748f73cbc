/*
 * Turns per-axis action flags into handlers and applies the current pair each frame. At start each
 * axis gets two handlers, one for the idle state and one for a held button; the current pointers
 * begin at the idle ones, move to the held ones on a press and return on release. The handler maps
 * own the handlers and the current pointers only borrow them. The joystick functions keep the
 * on-screen stick's axis mask in step with the flags and remove the stick once neither axis uses
 * it.
 */
#include "packages/input_manager/movement_detector.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace game::input_manager {

namespace {
// The enum values double as indexes into the two-slot HandlerMap; OnMouseUp (2) has no slot and
// must not be passed to Entry.
constexpr std::size_t kOnUpdate = static_cast<std::size_t>(TypeOfUpdateAction::OnUpdate);
constexpr std::size_t kOnMouseDown = static_cast<std::size_t>(TypeOfUpdateAction::OnMouseDown);

template <class E>
bool Has(E flags, E flag) {
    // One shared bit is enough, and testing for None gives false, unlike Extension::HasFlag, which
    // gives true for it.
    return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}
}  // namespace

eng::Joystick* MovementDetector::Control() const {
    // Looked up anew on each call, so a destroyed joystick object, or one without a Joystick
    // component, yields null.
    eng::GameObject* object = currentInstantiatedJoyStick.get();
    return object ? object->get_component<eng::Joystick>() : nullptr;
}

void MovementDetector::on_start() {
    // The maps must be filled before Entry reads them. Anything that rebuilds a map later must
    // also refresh the current pointers, since replacing a handler destroys the old one.
    InitHorizontalActions();
    InitVerticalActions();
    _CurrentHorizontalAction = Entry(_horizontAlactionHandlers, TypeOfUpdateAction::OnUpdate);
    _CurrentVerticalAction = Entry(_verticalActionHandlers, TypeOfUpdateAction::OnUpdate);
    OnJoystickTypeChanged();
}

void MovementDetector::InitHorizontalActions() {
    HandlerMap& map = _horizontAlactionHandlers;
    using H = HorizontalAction;
    // The fixed directions come before the joystick: AlwaysLeft | JoyStick (2 | 32 = 34) writes -1
    // and never reads the stick.
    if (Has(horizontalActions, H::AlwaysLeft)) {
        map[kOnUpdate] = std::make_unique<InputAction>(horizontal, -1.0f);
    } else if (Has(horizontalActions, H::AlwaysRight)) {
        map[kOnUpdate] = std::make_unique<InputAction>(horizontal, 1.0f);
    } else if (Has(horizontalActions, H::JoyStick) && Control()) {
        map[kOnUpdate] = std::make_unique<InputActionHorizontalJoystick>(horizontal, Control());
        // Marks the axis as used, which also keeps CleanJoyStick from destroying the stick.
        Control()->add_axis(eng::kJoystickHorizontal);
    } else {
        if (Has(horizontalActions, H::JoyStick))
            eng::log::error("MovementDetector on \"" + game_object().name() +
                            "\": the horizontal axis uses the joystick but none is set");
        // Not idle in effect: a NullAction in this slot still writes 0 every frame, which brings
        // the axis back to rest after a touch action ends.
        map[kOnUpdate] = std::make_unique<NullAction>(horizontal, 0.0f);
    }
    // Here a NullAction is only a marker that on_frame tests with IsNull and does not make
    // current. With both touch flags set, right wins.
    if (Has(horizontalActions, H::RightOnTouchDown))
        map[kOnMouseDown] = std::make_unique<InputAction>(horizontal, 1.0f);
    else if (Has(horizontalActions, H::LeftOnTouchDown))
        map[kOnMouseDown] = std::make_unique<InputAction>(horizontal, -1.0f);
    else
        map[kOnMouseDown] = std::make_unique<NullAction>(horizontal, 0.0f);
}

// Mirrors the horizontal setup with forward as +1 and backward as -1; with both touch flags set (8
// | 16 = 24), forward wins.
void MovementDetector::InitVerticalActions() {
    HandlerMap& map = _verticalActionHandlers;
    using V = VerticalAction;
    if (Has(verticalActions, V::AlwaysForward)) {
        map[kOnUpdate] = std::make_unique<InputAction>(vertical, 1.0f);
    } else if (Has(verticalActions, V::AlwaysBackward)) {
        map[kOnUpdate] = std::make_unique<InputAction>(vertical, -1.0f);
    } else if (Has(verticalActions, V::JoyStick) && Control()) {
        map[kOnUpdate] = std::make_unique<InputActionVerticalJoystick>(vertical, Control());
        Control()->add_axis(eng::kJoystickVertical);
    } else {
        if (Has(verticalActions, V::JoyStick))
            eng::log::error("MovementDetector on \"" + game_object().name() +
                            "\": the vertical axis uses the joystick but none is set");
        map[kOnUpdate] = std::make_unique<NullAction>(vertical, 0.0f);
    }
    if (Has(verticalActions, V::ForwardOnTouchDown))
        map[kOnMouseDown] = std::make_unique<InputAction>(vertical, 1.0f);
    else if (Has(verticalActions, V::BackwardOnTouchUp))
        map[kOnMouseDown] = std::make_unique<InputAction>(vertical, -1.0f);
    else
        map[kOnMouseDown] = std::make_unique<NullAction>(vertical, 0.0f);
}

void MovementDetector::on_frame() {
    // Without the field nothing is written, so both variables keep their last values.
    if (!allowInput) return;
    if (_CurrentHorizontalAction) _CurrentHorizontalAction->Apply();
    if (_CurrentVerticalAction) _CurrentVerticalAction->Apply();
    const eng::Input* input = world().services().get<eng::Input>();
    if (!input) return;
    if (input->mouse_button_down(0)) {
        IActionHandler* h = Entry(_horizontAlactionHandlers, TypeOfUpdateAction::OnMouseDown);
        // An axis without a touch action keeps its idle handler while the button is held:
        // AlwaysRight alone goes on writing 1.
        if (h && !h->IsNull()) _CurrentHorizontalAction = h;
        IActionHandler* v = Entry(_verticalActionHandlers, TypeOfUpdateAction::OnMouseDown);
        if (!v || v->IsNull()) return;
        _CurrentVerticalAction = v;
    } else if (input->mouse_button_up(0)) {
        _CurrentHorizontalAction = Entry(_horizontAlactionHandlers, TypeOfUpdateAction::OnUpdate);
        _CurrentVerticalAction = Entry(_verticalActionHandlers, TypeOfUpdateAction::OnUpdate);
    }
}

void MovementDetector::OnJoystickTypeChanged() {
    if (eng::Joystick* control = Control()) control->mode = joystickType;
}

void MovementDetector::InstantiateJoyStick() {
    if (!canvasForJoyStick || scene().find("Canvas")) return;
    scene().instantiate(*canvasForJoyStick);
}

void MovementDetector::CleanJoyStick() {
    eng::Joystick* control = Control();
    // The stick is shared by both axes, so it may go only when its mask is empty.
    if (!control || control->axes != eng::kJoystickNoAxis) return;
    scene().destroy(*currentInstantiatedJoyStick);
    currentInstantiatedJoyStick.reset();
}

void MovementDetector::OnHorizontalActionsChanged() {
    if (Has(horizontalActions, HorizontalAction::JoyStick)) {
        if (!currentInstantiatedJoyStick) InstantiateJoyStick();
        if (eng::Joystick* control = Control()) control->add_axis(eng::kJoystickHorizontal);
    } else if (eng::Joystick* control = Control()) {
        // The axis must leave the mask before the cleanup tests it. If vertical still uses the
        // stick, the stick survives; if horizontal was the last user, it is destroyed.
        control->remove_axis(eng::kJoystickHorizontal);
        CleanJoyStick();
    }
}

void MovementDetector::OnVerticalActionsChanged() {
    if (Has(verticalActions, VerticalAction::JoyStick)) {
        if (!currentInstantiatedJoyStick) InstantiateJoyStick();
        if (eng::Joystick* control = Control()) control->add_axis(eng::kJoystickVertical);
    } else if (eng::Joystick* control = Control()) {
        control->remove_axis(eng::kJoystickVertical);
        CleanJoyStick();
    }
}

void InputManager_PlayerMovementTest::on_frame() {
    if (!horizontal || !vertical) return;
    eng::Transform& t = transform();
    // Scaled by frame time, so speed is per second: an axis at 1, speed 5 and a 0.02 s frame move
    // 0.1 units. Both axes at 1 add up to a longer diagonal step, about 0.14.
    eng::Vec3 move = (t.right() * horizontal->get() + t.forward() * vertical->get()) * speed *
                     world().time().delta;
    // "In its own local frame": the right and forward directions already carry the rotation.
    t.set_position(t.position() + move);
}

}  // namespace game::input_manager
