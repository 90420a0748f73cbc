// The window's input translation, in an offscreen window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/sdl_gl/sdl_window.h"

namespace eng {
namespace {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto w = SdlWindow::create({"test", 200, 100, false, false, false});
        ASSERT_TRUE(w) << w.error().message();
        window = std::move(*w);
    }
    void TearDown() override { window.reset(); }
    std::unique_ptr<SdlWindow> window;
};

// The event starts zeroed, so its which field is 0 and not SDL_TOUCH_MOUSEID; it counts as a real
// mouse unless the test changes that.
SDL_Event mouse_button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST_F(WindowTest, MouseAndFingersBecomeTouchesWithYUpward) {
    Input input;
    window->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, 30, 20), input);
    // Handled events reach the touch queries with the next begin_frame, so each step here handles
    // an event, begins a frame and then checks.
    input.begin_frame(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.touch(0).position, Vec2(30.0f, 80.0f));  // 100 - 20
    window->handle_event(mouse_button(SDL_MOUSEBUTTONUP, 30, 20), input);
    input.begin_frame(0.016f);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    // One more frame lets the ended touch go, so the count further down is the finger's alone.
    input.begin_frame(0.016f);

    // A mouse copy of a touch is left out: the finger itself reports it.
    SDL_Event copy = mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5);
    copy.button.which = SDL_TOUCH_MOUSEID;
    window->handle_event(copy, input);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.25 * 200 = 50 across, and 100 -
    // 0.25 * 100 = 75 up.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    window->handle_event(finger, input);
    input.begin_frame(0.016f);
    // A mouse copy let through would add a second touch or leave one at (5, 95).
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).position, Vec2(50.0f, 75.0f));
}

TEST_F(WindowTest, EscapeIsAKeyAndClosingAsksToQuit) {
    Input input;
    EXPECT_FALSE(window->quit_requested());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    window->handle_event(key, input);
    input.begin_frame(0.016f);
    EXPECT_TRUE(input.key_down(Key::Escape));
    EXPECT_FALSE(window->quit_requested()) << "the app decides what Escape does";

    // Moving the window out leaves the fixture's pointer null, so TearDown has nothing to destroy.
    // The first window is gone before the second is created, which shows that one process can open
    // a window again.
    auto w2 = std::move(window);
    w2.reset();
    auto again = SdlWindow::create({"test", 200, 100, false, false, false});
    ASSERT_TRUE(again);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    (*again)->handle_event(quit, input);
    EXPECT_TRUE((*again)->quit_requested());
}

}  // namespace
}  // namespace eng
