// The SDL side of keys and controllers: key codes onto the engine's keys, and a controller (SDL's
// virtual one, so no device is needed) plugged in, used and pulled out.
#include "platform/sdl_gl/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(SdlKeys, ArrowsWasdAndTheCommandKeysAreMapped) {
    // Several codes may share one key: both Enters and both Shifts land on the same one.
    const std::pair<SDL_Keycode, Key> cases[] = {
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_w, Key::W},
        {SDLK_a, Key::A},
        {SDLK_s, Key::S},
        {SDLK_d, Key::D},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_r, Key::R},
        {SDLK_TAB, Key::Tab},
        {SDLK_LSHIFT, Key::Shift},
        {SDLK_RSHIFT, Key::Shift},
    };
    for (auto [code, expected] : cases) {
        // Starts at a value no case expects, so a mapping that returns true without setting k
        // fails.
        Key k = Key::Count;
        EXPECT_TRUE(map_sdl_key(code, k)) << code;
        EXPECT_EQ(k, expected) << code;
    }
    Key k;
    EXPECT_FALSE(map_sdl_key(SDLK_q, k));
}

// Hands the queued SDL events to the pad, then begins a frame; the tests read the input only after
// both.
void Drain(SdlGamepad& pad, Input& input) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pad.handle_event(e, input);
    input.begin_frame(1.0f / 60.0f);
}

TEST(SdlGamepad, AVirtualControllerAimsPressesAndDisconnects) {
    Input input;
    SdlGamepad pad;
    // Started before the controller is attached, so the connection has to arrive as an event
    // through Drain.
    pad.start(input);
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Drain(pad, input);
    ASSERT_TRUE(pad.connected());
    EXPECT_TRUE(input.pad_connected());

    // The test's own handle, needed to set the virtual state; SDL counts opens, so closing it
    // later leaves the pad's handle open.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    // Full deflection is 32767, so 16384 reads as 0.5 within the tolerance. SDL's vertical axis
    // grows downward, so -32768 has to come out as +1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    // The setters only store the state; the update turns it into the events that Drain passes on.
    SDL_JoystickUpdate();
    Drain(pad, input);
    EXPECT_NEAR(input.pad_stick().x, 0.5f, 1e-3f);
    EXPECT_NEAR(input.pad_stick().y, 1.0f, 1e-3f) << "up is positive";
    EXPECT_TRUE(input.pad_button_down(PadButton::South));
    EXPECT_TRUE(input.pad_button_down(PadButton::DPadLeft));
    EXPECT_TRUE(input.pad_button(PadButton::LeftShoulder));
    EXPECT_FALSE(input.pad_button(PadButton::DPadRight));

    SDL_JoystickClose(joystick);
    // Detaching queues a removal event, so the pad notices only in the next Drain. The stick was
    // left at about (0.5, 1) and never recentred, so the zero below comes from the disconnect
    // itself.
    SDL_JoystickDetachVirtual(index);
    Drain(pad, input);
    EXPECT_FALSE(pad.connected());
    EXPECT_FALSE(input.pad_connected());
    EXPECT_EQ(input.pad_stick(), Vec2(0.0f));
}

}  // namespace
}  // namespace eng
