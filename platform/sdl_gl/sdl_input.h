#pragma once
// The SDL side of the keyboard and game controllers: SDL key codes onto the engine's keys, and the
// game controller in use. The first controller SDL knows as a game controller is opened; when it
// is unplugged the next one present takes over. Its left stick, face buttons and Start/Back go to
// eng::Input (stick y flipped so that up is positive).
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include "engine/input/input.h"

namespace eng {

// False for keys the game does not read.
bool map_sdl_key(SDL_Keycode code, Key& out);

class SdlGamepad {
  public:
    // Starts SDL's game controller subsystem (once per process) and opens a controller already
    // plugged in, reporting it to `input`. Without the subsystem no controller is ever used.
    void start(Input& input);
    ~SdlGamepad();
    SdlGamepad() = default;
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // Applies a controller event (added, removed, axis, button); false for other events.
    bool handle_event(const SDL_Event& event, Input& input);
    bool connected() const { return controller_ != nullptr; }

  private:
    void open_first(Input& input);
    void close();

    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID id_ = -1;
    bool started_ = false;
};

}  // namespace eng
