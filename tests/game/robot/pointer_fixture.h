#pragma once
// A headless world whose touches come from a script, with the interface hit test and an
// interface bar across the top of the 540 x 960 screen.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "engine/world/world.h"

namespace game::testing {

inline constexpr float kDt = 1.0f / 60.0f;

struct PointerWorld {
    eng::World world;
    eng::Input input;
    eng::ScriptedInput script;
    eng::FrameInput frame_input{input, &script};
    eng::EventSystem events{input};
    eng::ScreenRectTarget top_bar{{{0, 900}, {540, 960}}};

    PointerWorld() {
        input.set_multi_touch_enabled(false);
        world.services().set<eng::Input>(&input);
        world.services().set<eng::EventSystem>(&events);
        world.set_input(&frame_input);
        events.add(top_bar);
    }
    virtual ~PointerWorld() {
        world.scene().destroy_all();
        events.remove(top_bar);
    }
    float now() const { return world.time().unscaled_time; }
    // Runs frames until the world's clock has reached t.
    void run_to(float t) {
        while (world.time().unscaled_time < t) world.frame(kDt);
    }
    void run_for(float seconds) { run_to(now() + seconds); }
};

struct PointerFixture : ::testing::Test, PointerWorld {};

}  // namespace game::testing
