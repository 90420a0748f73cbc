#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the source of the
// engine's input. Each feed() drains SDL's event queue into eng::Input: the left mouse button is
// finger 0 (through Input's mouse-as-touch), SDL finger events keep their own ids, and window y
// is flipped so that y grows upward from the bottom-left corner like every screen point in the
// engine. Keys and the game controller in use go to the Input too (sdl_input.h); closing the
// window asks the loop to quit (Escape is the app's to interpret).
//
// With SDL_VIDEODRIVER=offscreen SDL makes an EGL context without a display, which is how the
// tests run. SDL's video subsystem and the GL library are started with the first window and
// stay loaded until the process ends; windows may be opened and closed one after another.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/input/input_feed.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class SdlGamepad;

struct WindowSettings {
    std::string title = "Plowpark";
    int width = 540;   // window size in screen points
    int height = 960;
    bool fullscreen = false;  // desktop fullscreen
    bool vsync = true;
    bool resizable = true;
};

class SdlWindow final : public InputFeed {
public:
    static Result<std::unique_ptr<SdlWindow>> create(const WindowSettings& settings);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Window size in points (what input positions are measured in) and the drawable size in
    // pixels (the GL viewport; larger on high-density screens).
    Vec2 size() const;
    Vec2 drawable_size() const;
    // Whether swap interval 1 was accepted; without it the loop paces frames itself.
    bool vsync() const { return vsync_; }
    bool quit_requested() const { return quit_; }
    void request_quit() { quit_ = true; }
    void set_fullscreen(bool on);

    // Drains SDL events into input and sets its screen size.
    void feed(Input& input, float now) override;
    // Applies one event; exposed so that tests can inject events without a real device.
    void handle_event(const SDL_Event& event, Input& input);

    void swap();

private:
    SdlWindow() = default;
    struct SdlDeleter {
        void operator()(SDL_Window* w) const;
    };
    struct ContextDeleter {
        void operator()(void* c) const;
    };
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<void, ContextDeleter> context_;
    std::unique_ptr<SdlGamepad> gamepad_;  // reported to the input from the first feed on
    bool gamepad_started_ = false;
    bool vsync_ = false;
    bool quit_ = false;
};

}  // namespace eng
