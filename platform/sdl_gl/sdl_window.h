#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the source of the
// engine's input. Each feed() drains SDL's event queue into eng::Input: the left mouse button is
// finger 0 (through Input's mouse-as-touch), SDL finger events keep their own ids, and window y
// is flipped so that y grows upward from the bottom-left corner like every screen point in the
// engine. Keys and the game controller in use go to the Input too (sdl_input.h); closing the
// window asks the loop to quit (Escape is the app's to interpret).
//
// Minimising or hiding the window marks it hidden until it is restored or shown again; F11
// toggles desktop fullscreen. Each swap waits for the GL work of the frame before it, so at
// most two frames are ever in flight (drivers that never block on a swap, like the offscreen
// one, would otherwise queue frames without limit).
//
// With SDL_VIDEODRIVER=offscreen SDL makes an EGL context without a display, which is how the
// tests run. That driver is used only when asked for by name: without a display a window is
// refused (open_video says why) rather than run where nobody sees it. SDL's video subsystem and
// the GL library are started with the first window and stay loaded until the process ends;
// windows may be opened and closed one after another.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/input/input_feed.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class SdlGamepad;

// The drawable's multisampling. Auto asks for 4 samples and drops them on a software renderer,
// where measured they cost 1.3 to 2.1 times the frame for edges a few pixels smoother; a GPU
// keeps them. Fixed settings (Off, Four) give the same pictures on every machine that honours
// them (the screenshot tool asks for Four).
enum class Multisampling { Auto, Off, Four };

struct WindowSettings {
    std::string title = "Plowpark";
    int width = 540;  // window size in screen points
    int height = 960;
    bool fullscreen = false;  // desktop fullscreen
    bool vsync = true;
    bool resizable = true;
    Multisampling multisampling = Multisampling::Auto;
};

// Whether a GL_RENDERER string names a renderer that draws on the processor (llvmpipe,
// softpipe, SwiftShader and the like).
bool software_renderer(std::string_view renderer);

class SdlWindow final : public InputFeed {
  public:
    // Starts SDL video with OpenGL once per process. Fails when there is no display to show a
    // window on (none named in the environment, or SDL could only fall back to a driver without
    // one) unless SDL_VIDEODRIVER names the driver, and when SDL or GL cannot start.
    static Result<void> open_video();
    // Whether an open_video failure was the missing display (and not a broken SDL or GL).
    static bool no_display(const Error& e);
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
    // Samples per pixel of the drawable (0: not multisampled), as the driver granted them.
    int samples() const { return samples_; }
    bool quit_requested() const { return quit_; }
    void request_quit() { quit_ = true; }
    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Minimised or hidden: nothing on screen to draw for.
    bool hidden() const { return hidden_; }

    // Waits up to `seconds` for events (while hidden) and applies those that arrive.
    void wait_events(Input& input, double seconds);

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
    int samples_ = 0;
    bool quit_ = false;
    bool fullscreen_ = false;
    bool hidden_ = false;
    void* frame_fence_ = nullptr;  // the GL sync object of the last frame swapped
};

}  // namespace eng
