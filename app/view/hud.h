#pragma once
// The interface drawn over the level: the robot's charges as battery cells, the level number and
// the outcome. Charges come from the robot's static notifications (initial maximum, each change,
// reset); the level and the outcome from the main scene's shared assets when they are given.
#include <string>

#include "app/view/shape_buffer.h"
#include "engine/shared/asset.h"

namespace plow {

struct HudBindings {
    eng::Variable<int>* currentLevel = nullptr;  // the first level holds 1
    eng::Channel<>* OnLevelWin = nullptr;
    eng::Channel<>* OnLevelFail = nullptr;
    eng::Channel<>* OnStartGameplay = nullptr;  // a level (re)starts: the outcome is cleared
};

enum class HudOutcome { None, Win, Lose };

class Hud {
  public:
    explicit Hud(const HudBindings& bindings = {});
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    int max_charges() const { return max_; }
    int charges_left() const { return left_; }
    HudOutcome outcome() const { return outcome_; }
    // What the level label shows ("LEVEL 3"), empty without a level variable.
    std::string level_text() const;

    // Screen-space shapes for a screen of `screen` pixels; `time` animates the outcome banner.
    void build(ShapeBuffer& out, eng::Vec2 screen, float time) const;

    void OnInitMaxAttempts(int max);
    void OnChargeChanged(int left, bool recharge);
    void OnResetCharges();
    void OnWin() { outcome_ = HudOutcome::Win; }
    void OnFail() { outcome_ = HudOutcome::Lose; }
    void OnStart() { outcome_ = HudOutcome::None; }

  private:
    void build_charges(ShapeBuffer& out, eng::Vec2 screen, float unit) const;
    void build_outcome(ShapeBuffer& out, eng::Vec2 screen, float unit, float time) const;

    HudBindings b_;
    int max_ = 0;
    int left_ = 0;
    HudOutcome outcome_ = HudOutcome::None;
};

}  // namespace plow
