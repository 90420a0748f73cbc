/*
 * Runs a state machine over a shared controller whose parameters, states and transitions refer to
 * each other by index. The setters turn a name into an index and write values_, which runs
 * parallel to the controller's parameters. update() later reads those values, picks at most one
 * transition and restarts the state's clock. on_late_frame() feeds it the world's frame delta.
 */
#include "engine/render/animator.h"

#include "engine/time/time.h"
#include "engine/world/world.h"

namespace eng {

int AnimatorController::parameter_index(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::state_index(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Rebuilds values_ from the defaults, so earlier settings are lost even when the same controller
// is assigned again. The transition count carries on.
void Animator::set_controller(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    values_.clear();
    state_ = 0;
    time_in_state_ = 0.0f;
    if (!controller_) return;
    for (const auto& p : controller_->parameters) values_.push_back(p.default_value);
    state_ = controller_->default_state;
}

void Animator::set_bool(std::string_view name, bool value) {
    int i = controller_ ? controller_->parameter_index(name) : -1;
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::get_bool(std::string_view name) const {
    int i = controller_ ? controller_->parameter_index(name) : -1;
    return i >= 0 && values_[static_cast<std::size_t>(i)];
}

void Animator::set_trigger(std::string_view name) {
    set_bool(name, true);
}
void Animator::reset_trigger(std::string_view name) {
    set_bool(name, false);
}
bool Animator::is_trigger_set(std::string_view name) const {
    return get_bool(name);
}

std::string_view Animator::current_state_name() const {
    if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states.size()))
        return {};
    return controller_->states[static_cast<std::size_t>(state_)].name;
}

void Animator::update(float dt) {
    // The clock runs before the exit-time test, so this frame's dt counts. With exit_time 0.5 and
    // dt 0.2, the updates at 0.2 and 0.4 wait and the one at 0.6 may leave; the new state then
    // starts at 0, not 0.1.
    time_in_state_ += dt;
    if (!controller_) return;
    const auto& c = *controller_;
    // Must come before the conditions are read, or a trigger the current state ignores could fire
    // a transition in this update.
    drop_triggers_if_asked();
    auto holds = [&](const AnimatorController::Transition& t) {
        bool any = t.from == AnimatorController::Transition::kAnyState;
        if (any ? (t.to == state_ && !t.can_transition_to_self) : t.from != state_) return false;
        if (t.exit_time >= 0.0f && time_in_state_ < t.exit_time) return false;
        for (const auto& cond : t.conditions) {
            // The index is not range-checked here, so every condition must name an existing
            // parameter.
            bool v = values_[static_cast<std::size_t>(cond.parameter)];
            if (v != (cond.mode == AnimatorController::Condition::Mode::If)) return false;
        }
        return true;
    };
    const AnimatorController::Transition* chosen = nullptr;
    // Pass 0 tries only any-state transitions and pass 1 only those from a named state. Within a
    // pass the first that holds wins, so list order is priority.
    for (int pass = 0; pass < 2 && !chosen; ++pass)
        for (const auto& t : c.transitions) {
            bool any = t.from == AnimatorController::Transition::kAnyState;
            if (any == (pass == 0) && holds(t)) {
                chosen = &t;
                break;
            }
        }
    if (!chosen) return;
    // Only the chosen transition's triggers are used up; bools keep their values, and other
    // triggers stay set for later updates.
    for (const auto& cond : chosen->conditions)
        if (c.parameters[static_cast<std::size_t>(cond.parameter)].type ==
            AnimatorController::ParamType::Trigger)
            values_[static_cast<std::size_t>(cond.parameter)] = false;
    state_ = chosen->to;
    time_in_state_ = 0.0f;
    ++transitions_;
    // state_ is now the new state, so this clears triggers left over from before it was entered,
    // if it asks for that.
    drop_triggers_if_asked();
}

// Needs a non-null controller_; update() returns early without one.
void Animator::drop_triggers_if_asked() {
    const auto& c = *controller_;
    if (state_ < 0 || state_ >= static_cast<int>(c.states.size())) return;
    if (!c.states[static_cast<std::size_t>(state_)].drops_triggers) return;
    for (std::size_t i = 0; i < c.parameters.size(); ++i)
        if (c.parameters[i].type == AnimatorController::ParamType::Trigger) values_[i] = false;
}

void Animator::on_late_frame() {
    update(world().time().delta);
}

}  // namespace eng
