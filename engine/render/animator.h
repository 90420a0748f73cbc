#pragma once
// Animation controllers: a small state machine driven by boolean parameters and triggers.
//
// The controller (an art asset) lists states, parameters and transitions. Setting a parameter
// changes nothing at once; transitions are evaluated when the animator updates, after every
// frame's behaviours have run (late frame), so all requests of a frame take effect together.
// A trigger stays set until a transition uses it (or it is reset), as designers expect.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace eng {

struct AnimatorController {
    enum class ParamType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Bool;
        bool default_value = false;
    };
    struct Condition {
        enum class Mode { If, IfNot };  // bool true / false; a trigger needs If
        int parameter = 0;
        Mode mode = Mode::If;
    };
    struct Transition {
        static constexpr int kAnyState = -1;
        int from = kAnyState;  // state index, or any state (never to itself)
        int to = 0;
        std::vector<Condition> conditions;  // all must hold
        float exit_time = -1.0f;  // seconds in the state before it may leave; < 0: no wait
        // An any-state transition may re-enter the state it leads to (restarting it), which
        // also uses up its trigger instead of leaving it set for later.
        bool can_transition_to_self = false;
    };
    struct State {
        std::string name;
        float length = 1.0f;  // seconds of its clip
        bool loop = true;
        // The state drops every trigger set before it was entered or while in it (at each of
        // its updates), so that requests it ignores do not fire the moment it is left. Its
        // own transitions must then use no trigger.
        bool drops_triggers = false;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;  // any-state ones are checked first, then in order
    int default_state = 0;

    int parameter_index(std::string_view name) const;
    int state_index(std::string_view name) const;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
  public:
    void set_controller(AnimatorControllerPtr controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Unknown names are ignored (a controller without that parameter simply does not react).
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool is_trigger_set(std::string_view name) const;

    int current_state() const { return state_; }
    std::string_view current_state_name() const;
    bool is_in_state(std::string_view name) const { return current_state_name() == name; }
    float time_in_state() const { return time_in_state_; }
    // How many times the state has changed (tests count transitions by it).
    int transition_count() const { return transitions_; }

    // Evaluates transitions (at most one per update) and advances the state's clock.
    void update(float dt);

    void on_late_frame() override;

  private:
    void drop_triggers_if_asked();

    AnimatorControllerPtr controller_;
    std::vector<bool> values_;
    int state_ = 0;
    float time_in_state_ = 0.0f;
    int transitions_ = 0;
};

}  // namespace eng
