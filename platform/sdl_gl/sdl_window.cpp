#include "platform/sdl_gl/sdl_window.h"

#include <SDL2/SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <string_view>

#include "platform/sdl_gl/sdl_input.h"

namespace eng {

namespace {

int mouse_button_index(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL finger ids are 64-bit; the engine's are ints. Fingers alive at once never collide after
// folding in practice (SDL numbers them from small counters).
int finger_id(SDL_FingerID id) {
    return static_cast<int>(id & 0x3fffffff) + 1;
}

constexpr const char* kNoDisplay = "no display to open the window on";

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

bool software_renderer(std::string_view renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "swrast", "Software"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

bool SdlWindow::no_display(const Error& e) {
    return std::string_view(e.expected).starts_with(kNoDisplay);
}

Result<void> SdlWindow::open_video() {
    const char* chosen = env("SDL_VIDEODRIVER");
    // Checked before SDL starts, which would otherwise fall back to its offscreen driver.
    if (!chosen && !env("DISPLAY") && !env("WAYLAND_DISPLAY"))
        return Error{
            {}, {}, std::string(kNoDisplay) + " (DISPLAY and WAYLAND_DISPLAY are not set)"};
    // Video and the GL library stay loaded for the rest of the process once started: GL
    // drivers keep state in their own globals, and unloading them at every window's end would
    // throw that state away (and leave it unaccounted for under the leak checker).
    static const bool video =
        SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    static const std::string failure = video ? "" : SDL_GetError();
    if (!video) return Error{{}, {}, "could not start SDL video with OpenGL: " + failure};
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view d = driver ? driver : "";
    if (!chosen && (d == "offscreen" || d == "dummy"))
        return Error{{},
                     {},
                     std::string(kNoDisplay) +
                         " (the display named by DISPLAY or WAYLAND_DISPLAY did not answer)"};
    return {};
}

void SdlWindow::SdlDeleter::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}
void SdlWindow::ContextDeleter::operator()(void* c) const {
    SDL_GL_DeleteContext(c);
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::create(const WindowSettings& s) {
    // Touch screens: fingers arrive as finger events; SDL's mouse copies of them would press
    // finger 0 a second time.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (auto video = open_video(); !video) return video.error();
    std::unique_ptr<SdlWindow> w(new SdlWindow());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Opens the window and its context with `samples` per pixel (0: none); false when the driver
    // offers no such configuration.
    auto open = [&](int samples) {
        w->context_.reset();
        w->window_.reset();
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_.reset(SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, s.width, s.height, flags));
        if (w->window_) w->context_.reset(SDL_GL_CreateContext(w->window_.get()));
        return w->window_ && w->context_;
    };
    const int wanted = s.multisampling == Multisampling::Off ? 0 : 4;
    // Some drivers offer no multisampled configuration; a plain one still draws.
    bool opened = open(wanted) || (wanted > 0 && open(0));
    if (opened && s.multisampling == Multisampling::Auto && wanted > 0) {
        SDL_GL_MakeCurrent(w->window_.get(), w->context_.get());
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (name && software_renderer(name)) opened = open(0);
    }
    if (!w->window_)
        return Error{{}, {}, std::string("could not open the window: ") + SDL_GetError()};
    if (!w->context_)
        return Error{
            {}, {}, std::string("could not create an OpenGL 3.3 core context: ") + SDL_GetError()};
    SDL_GL_MakeCurrent(w->window_.get(), w->context_.get());
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &w->samples_) != 0) w->samples_ = 0;
    w->vsync_ = s.vsync && SDL_GL_SetSwapInterval(1) == 0;
    w->gamepad_ = std::make_unique<SdlGamepad>();
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
    w->fullscreen_ = s.fullscreen;
    return w;
}

SdlWindow::~SdlWindow() {
    gamepad_.reset();
    if (frame_fence_) glDeleteSync(static_cast<GLsync>(frame_fence_));
    context_.reset();
    window_.reset();
}

Vec2 SdlWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void SdlWindow::wait_events(Input& input, double seconds) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(seconds * 1000.0)) == 0) return;
    handle_event(e, input);
    while (SDL_PollEvent(&e)) handle_event(e, input);
}

void SdlWindow::feed(Input& input, float /*now*/) {
    if (!gamepad_started_) {
        gamepad_->start(input);
        gamepad_started_ = true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e, input);
    input.set_screen_size(size());
}

void SdlWindow::handle_event(const SDL_Event& e, Input& input) {
    const Vec2 screen = size();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    input.reset();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    input.reset();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    hidden_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.keysym.sym == SDLK_F11) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) set_fullscreen(!fullscreen_);
                break;
            }
            // Letters and digits are typed characters too (a held key's repeats type nothing).
            const SDL_Keycode sym = e.key.keysym.sym;
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)))
                input.queue_typed(static_cast<char>(sym));
            // A held key's repeats are not presses: what holding does is the reader's to say.
            Key k;
            if (e.key.repeat || !map_sdl_key(e.key.keysym.sym, k)) break;
            input.queue_key(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.queue_mouse_move(
                {static_cast<float>(e.motion.x), screen.y - static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = mouse_button_index(e.button.button);
            if (b < 0) break;
            // The press happens where the button is, even if no motion event reported it yet.
            input.queue_mouse_move(
                {static_cast<float>(e.button.x), screen.y - static_cast<float>(e.button.y)});
            input.queue_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised to the window, y downward.
            const Vec2 p{e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y};
            const TouchAction a = e.type == SDL_FINGERDOWN ? TouchAction::Down
                                  : e.type == SDL_FINGERUP ? TouchAction::Up
                                                           : TouchAction::Move;
            input.queue_touch(a, finger_id(e.tfinger.fingerId), p);
            break;
        }
        default:
            gamepad_->handle_event(e, input);
            break;
    }
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_.get());
    if (frame_fence_) {
        auto previous = static_cast<GLsync>(frame_fence_);
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // at most 1 s
        glDeleteSync(previous);
    }
    frame_fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace eng

// Mesa's DRI drivers keep a little memory per destroyed surface that they never free; it is
// theirs, not ours, and the leak checker of the sanitizer builds is told to leave it out. Only
// the drivers' own allocations are covered, so a leak in our code is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libgallium\nleak:libEGL_mesa\nleak:libGLX_mesa\n";
}
