/*
 * Translates SDL keyboard codes and game controller events into the engine's Input. The key
 * mapping is a free function without state, while SdlGamepad follows one controller at a time:
 * start() opens the first that works, and handle_event() then queues its buttons and left stick
 * and reacts to plugging and unplugging. The open controller and its instance id are set and
 * cleared together, and events from other controllers are matched against that id and ignored.
 */
#include "platform/sdl_gl/sdl_input.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace eng {

// Works on keycodes, not scancodes, so letters follow the user's keyboard layout rather than the
// key's position. For a key without a mapping it returns false and leaves out untouched, so
// callers must check the result first.
bool map_sdl_key(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_ESCAPE:
            out = Key::Escape;
            return true;
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = Key::Enter;
            return true;
        case SDLK_BACKSPACE:
            out = Key::Backspace;
            return true;
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        case SDLK_w:
            out = Key::W;
            return true;
        case SDLK_a:
            out = Key::A;
            return true;
        case SDLK_s:
            out = Key::S;
            return true;
        case SDLK_d:
            out = Key::D;
            return true;
        case SDLK_r:
            out = Key::R;
            return true;
        case SDLK_n:
            out = Key::N;
            return true;
        case SDLK_p:
            out = Key::P;
            return true;
        case SDLK_m:
            out = Key::M;
            return true;
        case SDLK_F1:
            out = Key::F1;
            return true;
        case SDLK_F2:
            out = Key::F2;
            return true;
        case SDLK_F3:
            out = Key::F3;
            return true;
        case SDLK_TAB:
            out = Key::Tab;
            return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            out = Key::Shift;
            return true;
        default:
            return false;
    }
}

namespace {

// Buttons are named by position: SDL's A is South, B East, X West and Y North. As with keys, out
// is written only when the result is true.
bool map_button(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DPadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        default:
            return false;
    }
}

// Sint16 reaches further below zero than above, so each side has its own divisor: -32768 gives
// exactly -1 and 32767 exactly 1. A single divisor would miss one end or overshoot it.
float axis_value(Sint16 v) {
    return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f;
}

}  // namespace

// The static runs SDL's initialisation once per process and keeps its result, so a later
// SdlGamepad reuses the first outcome, including a failure.
void SdlGamepad::start(Input& input) {
    // The subsystem stays up for the rest of the process, as video does.
    static const bool subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem) {
        log::info(std::string("no game controllers: ") + SDL_GetError());
        return;
    }
    // Set even when no controller is found, because it is what lets a later device-added event
    // open one.
    started_ = true;
    open_first(input);
}

SdlGamepad::~SdlGamepad() {
    close();
}

// Can be called repeatedly, since the null check skips a controller already closed. It queues
// nothing; telling Input about the loss is left to handle_event().
void SdlGamepad::close() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    id_ = -1;
}

// Expects no controller to be open, as otherwise the loop is skipped and a second connected event
// is queued. A device that is not a game controller or fails to open is passed over for the next
// one.
void SdlGamepad::open_first(Input& input) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        // The loop's i is a device index, which shifts as devices come and go. Later events carry
        // the instance id, which stays the same while the device is connected, so that is what is
        // kept.
        if (controller_) id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    }
    if (controller_) input.queue_pad_connected(true);
}

// Returns true for the controller events it handles even when it ignores their content, so the
// caller can stop there; false means the event is of another type.
bool SdlGamepad::handle_event(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // SDL also reports controllers that were already plugged in at startup, so the check
            // for an open one keeps start()'s choice and avoids a second connected event.
            if (started_ && !controller_) open_first(input);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For removal, which holds an instance id, whereas for the added event it is a device
            // index and so is not compared with id_.
            if (controller_ && e.cdevice.which == id_) {
                close();
                input.queue_pad_connected(false);
                // Falls back to another attached controller. Input then receives disconnected
                // before connected, so the change shows as a new connection.
                open_first(input);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (!controller_ || e.caxis.which != id_) return true;
            // SDL's Y axis grows downwards and is negated so that up is positive: a stick pushed
            // fully up reports -32768 and is queued as 1. Other axes are consumed without effect.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                input.queue_pad_axis(PadAxis::LeftX, axis_value(e.caxis.value));
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                input.queue_pad_axis(PadAxis::LeftY, -axis_value(e.caxis.value));
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            // The mapping comes last in the condition, and b has a value only once it succeeds.
            if (controller_ && e.cbutton.which == id_ && map_button(e.cbutton.button, b))
                input.queue_pad_button(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace eng
