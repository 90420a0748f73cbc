#pragma once
#include "engine/shared/asset.h"
#include "engine/ui/joystick.h"

namespace game::input_manager {

// What drives an axis, as bit flags; several may be set and the first match in a fixed order
// wins (see MovementDetector).
enum class HorizontalAction : int {
    None = 0,
    AlwaysLeft = 2,
    AlwaysRight = 4,
    RightOnTouchDown = 8,
    LeftOnTouchDown = 16,
    JoyStick = 32,
};
enum class VerticalAction : int {
    None = 0,
    AlwaysForward = 2,
    AlwaysBackward = 4,
    ForwardOnTouchDown = 8,
    BackwardOnTouchUp = 16,  // applies while held, like ForwardOnTouchDown
    JoyStick = 32,
};

constexpr HorizontalAction operator|(HorizontalAction a, HorizontalAction b) {
    return static_cast<HorizontalAction>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr VerticalAction operator|(VerticalAction a, VerticalAction b) {
    return static_cast<VerticalAction>(static_cast<int>(a) | static_cast<int>(b));
}

// Flag helpers for both action sets. HasFlag(a, b): every bit of b is set in a.
struct Extension {
    template <class E>
    static constexpr E SetFlag(E a, E b) {
        return static_cast<E>(static_cast<int>(a) | static_cast<int>(b));
    }
    template <class E>
    static constexpr E UnsetFlag(E a, E b) {
        return static_cast<E>(static_cast<int>(a) & ~static_cast<int>(b));
    }
    template <class E>
    static constexpr bool HasFlag(E a, E b) {
        return (static_cast<int>(b) & ~static_cast<int>(a)) == 0;
    }
    template <class E>
    static constexpr E ToogleFlag(E a, E b) {
        return static_cast<E>(static_cast<int>(a) ^ static_cast<int>(b));
    }
};

enum class TypeOfUpdateAction : int { OnUpdate = 0, OnMouseDown = 1, OnMouseUp = 2 };

// One axis's behaviour in one situation, applied once per frame while current. Built once with
// its variable and value; writes through the variable's ordinary set.
class IActionHandler {
  public:
    virtual ~IActionHandler() = default;
    virtual void Apply() = 0;
    // The situation has no action of its own.
    virtual bool IsNull() const { return false; }
};

class InputAction : public IActionHandler {
  public:
    InputAction(eng::Variable<float>* variable, float value)
        : _floatToChange(variable), _valueToSet(value) {}
    void Apply() override { _floatToChange->set(_valueToSet); }

  protected:
    eng::Variable<float>* _floatToChange;
    float _valueToSet;
};

class NullAction : public InputAction {
  public:
    using InputAction::InputAction;
    bool IsNull() const override { return true; }
};

class InputActionHorizontalJoystick : public IActionHandler {
  public:
    InputActionHorizontalJoystick(eng::Variable<float>* variable, eng::Joystick* joystick)
        : _floatToChange(variable), _valueToSet(joystick) {}
    void Apply() override {
        if (_valueToSet) _floatToChange->set(_valueToSet->horizontal());
    }

  private:
    eng::Variable<float>* _floatToChange;
    eng::Ref<eng::Joystick> _valueToSet;
};

class InputActionVerticalJoystick : public IActionHandler {
  public:
    InputActionVerticalJoystick(eng::Variable<float>* variable, eng::Joystick* joystick)
        : _floatToChange(variable), _valueToSet(joystick) {}
    void Apply() override {
        if (_valueToSet) _floatToChange->set(_valueToSet->vertical());
    }

  private:
    eng::Variable<float>* _floatToChange;
    eng::Ref<eng::Joystick> _valueToSet;
};

}  // namespace game::input_manager
