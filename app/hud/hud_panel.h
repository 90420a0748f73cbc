#pragma once
// The panel drawn over the level until the interface kit takes its place: the robot's charges as
// battery cells, the level number and the outcome, drawn through its object's OverlayRenderer.
// Charges come from the robot's static notifications (initial maximum, each change, reset); the
// level and the outcome from the main scene's shared assets when they are given.
#include <string>

#include "engine/render/shape_buffer.h"
#include "engine/scene/component.h"
#include "engine/shared/asset.h"

namespace eng {
class OverlayRenderer;
}

namespace plow {

enum class HudOutcome { None, Win, Lose };

class HudPanel : public eng::Behaviour {
  public:
    eng::Variable<int>* currentLevel = nullptr;  // the first level holds 1
    eng::Channel<>* OnLevelWin = nullptr;
    eng::Channel<>* OnLevelFail = nullptr;
    eng::Channel<>* OnStartGameplay = nullptr;  // a level (re)starts: the outcome is cleared

    int max_charges() const { return max_; }
    int charges_left() const { return left_; }
    HudOutcome outcome() const { return outcome_; }
    // What the level label shows ("LEVEL 3"), empty without a level variable.
    std::string level_text() const;

    // Screen-space shapes for a screen of `screen` pixels; `time` animates the outcome banner.
    void build(eng::ShapeBuffer& out, eng::Vec2 screen, float time) const;

    void OnInitMaxAttempts(int max);
    void OnChargeChanged(int left, bool recharge);
    void OnResetCharges();
    void OnWin() { outcome_ = HudOutcome::Win; }
    void OnFail() { outcome_ = HudOutcome::Lose; }
    void OnStart() { outcome_ = HudOutcome::None; }

    void on_create() override;
    void on_late_frame() override;
    void on_destroy() override;

  private:
    void build_charges(eng::ShapeBuffer& out, eng::Vec2 screen, float unit) const;
    void build_outcome(eng::ShapeBuffer& out, eng::Vec2 screen, float unit, float time) const;

    int max_ = 0;
    int left_ = 0;
    HudOutcome outcome_ = HudOutcome::None;
    eng::ShapeBuffer shapes_;
};

}  // namespace plow
