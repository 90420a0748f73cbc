// The HUD's bookkeeping (no window needed) and the stroke font's coverage.
#include <gtest/gtest.h>

#include <string>

#include "app/view/hud.h"
#include "app/view/stroke_font.h"
#include "engine/time/world.h"
#include "game/robot/shovel_bot.h"

namespace plow {
namespace {

TEST(Hud, FollowsTheRobotsChargesAndTheLevelOutcome) {
    eng::Variable<int> level;
    eng::Channel<> win, fail, start;
    {
        Hud hud({&level, &win, &fail, &start});
        EXPECT_EQ(hud.level_text(), "");  // nothing loaded yet
        level.set(3);
        EXPECT_EQ(hud.level_text(), "LEVEL 3");

        game::ShovelBot::OnInitMaxAttempts.raise(4);
        EXPECT_EQ(hud.max_charges(), 4);
        EXPECT_EQ(hud.charges_left(), 4);
        game::ShovelBot::OnChargeChanged.raise(1, false);
        EXPECT_EQ(hud.charges_left(), 1);
        game::ShovelBot::OnChargeChanged.raise(2, true);
        EXPECT_EQ(hud.charges_left(), 2);
        // More than the row holds (a pick-up before any throw): the row grows.
        game::ShovelBot::OnChargeChanged.raise(5, true);
        EXPECT_EQ(hud.max_charges(), 5);
        game::ShovelBot::OnChargeChanged.raise(-1, false);
        EXPECT_EQ(hud.charges_left(), 0);
        game::ShovelBot::OnResetCharges.raise();
        EXPECT_EQ(hud.charges_left(), 5);

        win.raise();
        EXPECT_EQ(hud.outcome(), HudOutcome::Win);
        start.raise();
        EXPECT_EQ(hud.outcome(), HudOutcome::None);
        fail.raise();
        EXPECT_EQ(hud.outcome(), HudOutcome::Lose);

        ShapeBuffer shapes;
        hud.build(shapes, {540, 960}, 0.0f);
        EXPECT_FALSE(shapes.empty());
    }
    // A HUD that is gone hears nothing more (the sanitizer build catches a stale listener).
    game::ShovelBot::OnInitMaxAttempts.raise(2);
    win.raise();
}

TEST(StrokeFont, DrawsEveryDigitAndLetterAndSkipsUnknownCharacters) {
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcz!")) {
        ShapeBuffer shapes;
        draw_text(shapes, std::string(1, c), {0, 0}, 12.0f, eng::Color::white());
        EXPECT_FALSE(shapes.empty()) << c;
        for (const eng::ColorVertex& v : shapes.vertices()) {
            // Within the glyph box, give or take half a stroke.
            EXPECT_GE(v.position.x, -2.0f) << c;
            EXPECT_LE(v.position.x, 10.0f) << c;
            EXPECT_GE(v.position.y, -2.0f) << c;
            EXPECT_LE(v.position.y, 14.0f) << c;
        }
    }
    ShapeBuffer shapes;
    draw_text(shapes, " ~", {0, 0}, 12.0f, eng::Color::white());
    EXPECT_TRUE(shapes.empty());
    EXPECT_FLOAT_EQ(text_width("AB", 6.0f), 10.0f);  // two glyphs of 4 with a gap of 2
    EXPECT_FLOAT_EQ(text_width("", 6.0f), 0.0f);
}

}  // namespace
}  // namespace plow
