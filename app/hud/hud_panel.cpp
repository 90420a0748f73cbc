/*
 * Keeps the charges and the outcome as event handlers report them, and rebuilds the overlay's
 * shapes from them every late frame. The handlers change only the stored numbers and the outcome,
 * while the drawing methods are const and only read them. Positions are in screen pixels with y
 * upward, and nearly all lengths are multiples of one scale unit worked out in build.
 */
#include "app/hud/hud_panel.h"

#include <algorithm>
#include <cmath>

#include "app/hud/stroke_font.h"
#include "app/templates/palette.h"
#include "engine/render/overlay_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/world.h"
#include "game/robot/shovel_bot.h"

namespace plow {

using eng::Vec2;

// The channel pointers are optional but must be set before this runs, since a channel assigned
// later gets no listener.
void HudPanel::on_create() {
    game::ShovelBot::OnInitMaxAttempts.add<&HudPanel::OnInitMaxAttempts>(this);
    game::ShovelBot::OnChargeChanged.add<&HudPanel::OnChargeChanged>(this);
    game::ShovelBot::OnResetCharges.add<&HudPanel::OnResetCharges>(this);
    if (OnLevelWin) OnLevelWin->add_listener<&HudPanel::OnWin>(this);
    if (OnLevelFail) OnLevelFail->add_listener<&HudPanel::OnFail>(this);
    if (OnStartGameplay) OnStartGameplay->add_listener<&HudPanel::OnStart>(this);
}

// Mirrors on_create. The robot's notifications are static and outlive the panel, so an entry left
// behind would call a destroyed object. The channel pointers must still be the ones used for
// registering.
void HudPanel::on_destroy() {
    game::ShovelBot::OnInitMaxAttempts.remove<&HudPanel::OnInitMaxAttempts>(this);
    game::ShovelBot::OnChargeChanged.remove<&HudPanel::OnChargeChanged>(this);
    game::ShovelBot::OnResetCharges.remove<&HudPanel::OnResetCharges>(this);
    if (OnLevelWin) OnLevelWin->remove_listener<&HudPanel::OnWin>(this);
    if (OnLevelFail) OnLevelFail->remove_listener<&HudPanel::OnFail>(this);
    if (OnStartGameplay) OnStartGameplay->remove_listener<&HudPanel::OnStart>(this);
}

// Rebuilt every frame: the banner pulses, and the screen may have changed size.
void HudPanel::on_late_frame() {
    auto* overlay = game_object().get_component<eng::OverlayRenderer>();
    const auto* renderer = world().services().get<eng::SceneRenderer>();
    if (!overlay || !renderer) return;
    shapes_.clear();
    // Unscaled time keeps the banner pulsing even while the game's time scale is 0.
    build(shapes_, renderer->viewport(), world().time().unscaled_time);
    overlay->clear();
    overlay->add(shapes_.vertices());
}

void HudPanel::OnInitMaxAttempts(int max) {
    // A negative maximum becomes 0, which hides the battery altogether; otherwise it starts full.
    max_ = std::max(max, 0);
    left_ = max_;
}

void HudPanel::OnChargeChanged(int left, bool /*recharge*/) {
    // A pick-up can give back more than was ever shown; the row grows rather than overflowing.
    left_ = std::max(left, 0);
    // With a maximum of 5, a report of 7 left raises the maximum to 7, and it stays there when
    // charges are spent.
    max_ = std::max(max_, left_);
}

void HudPanel::OnResetCharges() {
    // Refills to the largest row shown since the last OnInitMaxAttempts, growth from pick-ups
    // included.
    left_ = max_;
}

std::string HudPanel::level_text() const {
    // Before the first level has loaded there is no number worth showing.
    if (!currentLevel || currentLevel->get() <= 0) return {};
    return "LEVEL " + std::to_string(currentLevel->get());
}

void HudPanel::build(eng::ShapeBuffer& out, Vec2 screen, float time) const {
    // Laid out for a 540-wide portrait screen and scaled with the width (within limits, so a
    // wide desktop window does not get giant cells).
    const float unit = std::clamp(std::min(screen.x / 540.0f, screen.y / 700.0f), 0.5f, 3.0f);
    build_charges(out, screen, unit);
    const std::string level = level_text();
    if (!level.empty()) {
        const float h = 22.0f * unit;
        const float w = text_width(level, h) + 28.0f * unit;
        // The centre is worked back from the corner: the label's right and top edges both end 16
        // units from the screen's edges, however long the text is.
        const Vec2 c{screen.x - 16.0f * unit - w * 0.5f, screen.y - 38.0f * unit};
        out.rounded_rect({c.x - w * 0.5f, c.y - 22.0f * unit}, {c.x + w * 0.5f, c.y + 22.0f * unit},
                         12.0f * unit, palette::kHudPanel);
        draw_text_centred(out, level, c, h, palette::kHudText);
    }
    build_outcome(out, screen, unit, time);
}

void HudPanel::build_charges(eng::ShapeBuffer& out, Vec2 screen, float unit) const {
    if (max_ <= 0) return;
    // A battery: an outlined case with one cell per charge and a terminal on its right.
    const float cellW = 18.0f * unit, cellH = 28.0f * unit, gap = 5.0f * unit, pad = 6.0f * unit;
    // There is one gap fewer than there are cells: five cells at unit 1 take 5 * 23 - 5 + 12 = 122
    // pixels.
    const float w = static_cast<float>(max_) * (cellW + gap) - gap + 2.0f * pad;
    const Vec2 lo{16.0f * unit, screen.y - 16.0f * unit - cellH - 2.0f * pad};
    const Vec2 hi{lo.x + w, lo.y + cellH + 2.0f * pad};
    // The backing reaches further on the right, 20 units against 8, to lie behind the terminal as
    // well.
    out.rounded_rect({lo.x - 8.0f * unit, lo.y - 8.0f * unit},
                     {hi.x + 20.0f * unit, hi.y + 8.0f * unit}, 12.0f * unit, palette::kHudPanel);
    const float stroke = 3.0f * unit;
    const eng::Color frame = palette::kHudText;
    out.line({lo.x, lo.y}, {hi.x, lo.y}, stroke, frame);
    out.line({hi.x, lo.y}, {hi.x, hi.y}, stroke, frame);
    out.line({hi.x, hi.y}, {lo.x, hi.y}, stroke, frame);
    out.line({lo.x, hi.y}, {lo.x, lo.y}, stroke, frame);
    const float mid = (lo.y + hi.y) * 0.5f;
    // Starts half a stroke out, where the outline's right edge ends, so the two join without
    // overlapping.
    out.rect({hi.x + stroke * 0.5f, mid - 7.0f * unit}, {hi.x + 7.0f * unit, mid + 7.0f * unit},
             frame);
    // The last charge is drawn in the losing colour as a warning. At zero no cell is filled, so
    // the choice does not show.
    const eng::Color full = left_ <= 1 ? palette::kLoseText : palette::kCellFull;
    for (int i = 0; i < max_; ++i) {
        const float x = lo.x + pad + static_cast<float>(i) * (cellW + gap);
        out.rounded_rect({x, lo.y + pad}, {x + cellW, lo.y + pad + cellH}, 3.0f * unit,
                         i < left_ ? full : palette::kCellEmpty);
    }
}

void HudPanel::build_outcome(eng::ShapeBuffer& out, Vec2 screen, float unit, float time) const {
    if (outcome_ == HudOutcome::None) return;
    const bool win = outcome_ == HudOutcome::Win;
    const char* title = win ? "LEVEL COMPLETE" : "OUT OF CHARGES";
    const char* sub = win ? "ALL CARS PARKED" : "TRY AGAIN";
    // The width at height 1 is the width per pixel of height, so this keeps the title within about
    // 90% of the screen. The small addend guards against dividing by zero.
    const float h = std::min(40.0f * unit, screen.x * 0.9f / (text_width(title, 1.0f) + 1e-3f));
    const Vec2 c{screen.x * 0.5f, screen.y * 0.58f};
    // A gentle pulse on the banner so the end of the level reads as an event.
    const float pulse = 1.0f + 0.04f * std::sin(time * 4.0f);
    // Measured from the height without the pulse, so the box stands still while the title breathes
    // inside it.
    const float bw = std::min(screen.x - 24.0f * unit, text_width(title, h) + 60.0f * unit);
    out.rounded_rect({c.x - bw * 0.5f, c.y - 70.0f * unit}, {c.x + bw * 0.5f, c.y + 50.0f * unit},
                     18.0f * unit, palette::with_alpha(palette::kHudPanel, 0.8f));
    draw_text_centred(out, title, c + Vec2(0.0f, 10.0f * unit), h * pulse,
                      win ? palette::kWinText : palette::kLoseText);
    draw_text_centred(out, sub, c + Vec2(0.0f, -40.0f * unit), h * 0.5f, palette::kHudText);
}

}  // namespace plow
