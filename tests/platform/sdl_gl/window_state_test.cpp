// The window's own state from its events: hidden while minimised or hidden, F11 fullscreen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/input/input.h"
#include "platform/sdl_gl/sdl_window.h"

namespace eng {
namespace {

// Every window event shares the type SDL_WINDOWEVENT; which selects the particular change, such as
// minimised or shown.
SDL_Event window_event(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST(WindowState, MinimisingOrHidingMarksItHiddenUntilItIsBackAndF11TogglesFullscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto created = SdlWindow::create({"test", 200, 100, false, false, false});
    ASSERT_TRUE(created) << created.error().message();
    std::unique_ptr<SdlWindow> window = std::move(*created);
    Input input;
    EXPECT_FALSE(window->hidden());
    window->handle_event(window_event(SDL_WINDOWEVENT_MINIMIZED), input);
    // Two hiding events arrive but a single RESTORED undoes them, so hidden is a plain state and
    // not a count.
    window->handle_event(window_event(SDL_WINDOWEVENT_HIDDEN), input);
    EXPECT_TRUE(window->hidden());
    window->handle_event(window_event(SDL_WINDOWEVENT_RESTORED), input);
    EXPECT_FALSE(window->hidden());
    window->handle_event(window_event(SDL_WINDOWEVENT_HIDDEN), input);
    // SHOWN must bring the window back just as RESTORED did above.
    window->handle_event(window_event(SDL_WINDOWEVENT_SHOWN), input);
    EXPECT_FALSE(window->hidden());

    // The same event is sent three times with only its repeat field changed, so the fullscreen
    // state goes on, stays on, then goes off.
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    EXPECT_FALSE(window->fullscreen());
    window->handle_event(f11, input);
    EXPECT_TRUE(window->fullscreen());
    f11.key.repeat = 1;  // a held key toggles once
    window->handle_event(f11, input);
    EXPECT_TRUE(window->fullscreen());
    // With repeat back at 0 this is a new press, which toggles fullscreen again without a key-up
    // event in between.
    f11.key.repeat = 0;
    window->handle_event(f11, input);
    EXPECT_FALSE(window->fullscreen());
}

}  // namespace
}  // namespace eng
