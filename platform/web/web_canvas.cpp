#include "platform/web/web_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {
constexpr const char* kCanvas = "#canvas";
// Below this many drawing pixels per CSS pixel, edges are smoothed by multisampling; at or above
// it the pixels are small enough on their own, and multisampling would only cost frames.
constexpr float kMultisampleBelow = 1.5f;

// The page's safe-area insets in CSS pixels (left, right, top, bottom), which it keeps in
// Module.safeInsets; zero where the page has none.
double SafeInset(int side) {
    return EM_ASM_DOUBLE(
        {
            var s = Module.safeInsets;
            return s && s.length == 4 && isFinite(s[$0]) && s[$0] > 0 ? s[$0] : 0;
        },
        side);
}

// The keys the game reads, by the DOM's physical key code (the same place on any layout, as
// the desktop's keys are).
struct KeyCode {
    const char* code;
    Key key;
};
constexpr KeyCode kKeyCodes[] = {
    {"Escape", Key::Escape},
    {"Space", Key::Space},
    {"Enter", Key::Enter},
    {"NumpadEnter", Key::Enter},
    {"Backspace", Key::Backspace},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"KeyW", Key::W},
    {"KeyA", Key::A},
    {"KeyS", Key::S},
    {"KeyD", Key::D},
    {"KeyR", Key::R},
    {"KeyN", Key::N},
    {"KeyP", Key::P},
    {"KeyM", Key::M},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"Tab", Key::Tab},
    {"ShiftLeft", Key::Shift},
    {"ShiftRight", Key::Shift},
};
bool MapKey(const char* code, Key& out) {
    for (const KeyCode& k : kKeyCodes)
        if (std::strcmp(k.code, code) == 0) {
            out = k.key;
            return true;
        }
    return false;
}
}  // namespace

Result<std::unique_ptr<WebCanvas>> WebCanvas::create() {
    RenderScale scale;
    scale.set_device_ratio(static_cast<float>(emscripten_get_device_pixel_ratio()));
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = true;
    // A context keeps its multisampling for life: it follows the ratio the page starts at.
    attrs.antialias = scale.ratio() < kMultisampleBelow;
    attrs.preserveDrawingBuffer = true;  // screenshots and pixel tests read the canvas back
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    if (ctx <= 0) return Error{"", "", "this browser has no WebGL 2"};
    emscripten_webgl_make_context_current(ctx);
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->context_ = static_cast<int>(ctx);
    canvas->scale_ = scale;
    WebCanvas* self = canvas.get();
    auto touch = [](int type, const EmscriptenTouchEvent* e, void* u) -> EM_BOOL {
        return on_touch(type, e, u);
    };
    emscripten_set_touchstart_callback(kCanvas, self, true, touch);
    emscripten_set_touchmove_callback(kCanvas, self, true, touch);
    emscripten_set_touchend_callback(kCanvas, self, true, touch);
    emscripten_set_touchcancel_callback(kCanvas, self, true, touch);
    auto mouse = [](int type, const EmscriptenMouseEvent* e, void* u) -> EM_BOOL {
        return on_mouse(type, e, u);
    };
    emscripten_set_mousedown_callback(kCanvas, self, true, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, mouse);
    // Keys anywhere on the page, as the desktop window takes them.
    auto key = [](int type, const EmscriptenKeyboardEvent* e, void* u) -> EM_BOOL {
        return on_key(type, e, u);
    };
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, key);
    emscripten_set_blur_callback(
        EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true,
        [](int, const EmscriptenFocusEvent*, void* u) -> EM_BOOL { return on_blur(u); });
    emscripten_set_visibilitychange_callback(
        self, true, [](int type, const EmscriptenVisibilityChangeEvent* e, void* u) -> EM_BOOL {
            return on_visibility(type, e, u);
        });
    // A page opened in a background tab starts hidden: the first frame step then pauses, and the
    // first visibility change resumes.
    EmscriptenVisibilityChangeEvent status{};
    if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS)
        canvas->hidden_ = status.hidden != 0;
    canvas->refresh_size();
    return canvas;
}

WebCanvas::~WebCanvas() {
    // Listeners go first because they hold a pointer to this object. The call removes every
    // listener registered through Emscripten's HTML5 API, not just the canvas's.
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebCanvas::refresh_size() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (w <= 0 || h <= 0) return;
    scale_.set_device_ratio(static_cast<float>(emscripten_get_device_pixel_ratio()));
    const double ratio = scale_.ratio();
    const int pw = std::max(1, static_cast<int>(w * ratio + 0.5));
    const int ph = std::max(1, static_cast<int>(h * ratio + 0.5));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (cw != pw || ch != ph) emscripten_set_canvas_element_size(kCanvas, pw, ph);
    css_ = {static_cast<float>(w), static_cast<float>(h)};
    drawable_ = {static_cast<float>(pw), static_cast<float>(ph)};
    // Insets that would leave no room at all are not a device's: ignore them.
    Input::Insets in{static_cast<float>(SafeInset(0)), static_cast<float>(SafeInset(1)),
                     static_cast<float>(SafeInset(2)), static_cast<float>(SafeInset(3))};
    if (in.left + in.right >= css_.x * 0.5f || in.top + in.bottom >= css_.y * 0.5f) in = {};
    insets_ = in;
    EM_ASM({ Module.renderRatio = $0; }, ratio);
}

int WebCanvas::on_touch(int type, const void* event, void* user) {
    auto* self = static_cast<WebCanvas*>(user);
    const auto* e = static_cast<const EmscriptenTouchEvent*>(event);
    TouchAction action = TouchAction::Move;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) action = TouchAction::Down;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) action = TouchAction::Up;
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) action = TouchAction::Cancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not cause this event; without the check a resting
        // finger would go down again whenever another one landed.
        if (!t.isChanged) continue;
        // Browser y grows downward: with a CSS height of 800, a touch at 100 is queued at 700.
        Vec2 p(static_cast<float>(t.targetX), self->css_.y - static_cast<float>(t.targetY));
        self->events_.push_back({action, static_cast<int>(t.identifier), p});
    }
    return 1;  // no scrolling, zooming or emulated mouse events
}

int WebCanvas::on_mouse(int type, const void* event, void* user) {
    auto* self = static_cast<WebCanvas*>(user);
    const auto* e = static_cast<const EmscriptenMouseEvent*>(event);
    // Only the left button counts. Moves are let through because their button field does not tell
    // which button is held.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return 0;
    Event ev{TouchAction::Move, 0,
             Vec2(static_cast<float>(e->targetX), self->css_.y - static_cast<float>(e->targetY)),
             true};
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        self->mouse_down_ = true;
        ev.button_down = true;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        // A release whose press was not on the canvas reaches the window listener too, and is
        // dropped here.
        if (!self->mouse_down_) return 0;
        self->mouse_down_ = false;
    } else {
        ev.move_only = true;
        ev.button_down = self->mouse_down_;
    }
    self->events_.push_back(ev);
    // Only the press is marked as handled; moves and releases keep their default behaviour in the
    // page.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

int WebCanvas::on_key(int type, const void* event, void* user) {
    auto* self = static_cast<WebCanvas*>(user);
    const auto* e = static_cast<const EmscriptenKeyboardEvent*>(event);
    // The browser's own shortcuts (reload, tabs, developer tools) stay the browser's.
    if (e->ctrlKey || e->metaKey || e->altKey) return 0;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // Letters and digits are typed characters too (a held key's repeats type nothing).
    const char c = e->key[0];
    const bool typed = down && !e->repeat && c != 0 && e->key[1] == 0 &&
                       ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (typed) self->keys_.push_back({Key::Count, false, c});
    Key k;
    if (!MapKey(e->code, k)) return typed;
    // A held key's repeats are not presses; a key pressed before the page had it is released
    // only if it was seen going down.
    const auto held = static_cast<std::size_t>(k);
    if (!e->repeat && self->held_[held] != down) {
        self->held_[held] = down;
        self->keys_.push_back({k, down, 0});
    }
    return 1;  // no scrolling on Space or the arrows, no focus moving on Tab
}

int WebCanvas::on_blur(void* user) {
    // Keys let go while the page had no focus never report their release: let them go now.
    auto* self = static_cast<WebCanvas*>(user);
    for (std::size_t i = 0; i < self->held_.size(); ++i)
        if (self->held_[i]) {
            self->held_[i] = false;
            self->keys_.push_back({static_cast<Key>(i), false, 0});
        }
    return 0;
}

int WebCanvas::on_visibility(int, const void* event, void* user) {
    auto* self = static_cast<WebCanvas*>(user);
    self->hidden_ = static_cast<const EmscriptenVisibilityChangeEvent*>(event)->hidden != 0;
    // Runs after hidden_ is updated, so the hook can rely on hidden().
    if (self->on_visibility_change) self->on_visibility_change();
    return 0;
}

void WebCanvas::feed(Input& input, float) {
    // Touches arrive in CSS pixels: the input and the interface measure the screen in them.
    input.set_screen_size(css_);
    input.set_safe_insets(insets_);
    for (const Event& e : events_) {
        if (!e.mouse) {
            input.queue_touch(e.action, e.finger, e.position);
            continue;
        }
        input.queue_mouse_move(e.position);
        if (!e.move_only) input.queue_mouse_button(0, e.button_down);
    }
    events_.clear();
    for (const KeyEvent& k : keys_) {
        if (k.typed)
            input.queue_typed(k.typed);
        else
            input.queue_key(k.key, k.down);
    }
    keys_.clear();
}

void web_vibrate(int milliseconds) {
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
}

// The script copies the value into a block from the module's own heap and returns its address,
// which is why it is released with free() below. Zero stands for an absent key or an exception. A
// stored empty string still gets a one-byte block, so it reads as true with empty text, and `out`
// is untouched on failure.
bool web_storage_read(const std::string& key, std::string& out) {
    char* text = reinterpret_cast<char*>(EM_ASM_INT(
        {
            try {
                var v = window.localStorage.getItem(UTF8ToString($0));
                if (v == null) return 0;
                var n = lengthBytesUTF8(v) + 1;
                var p = _malloc(n);
                stringToUTF8(v, p, n);
                return p;
            } catch (e) {
                return 0;
            }
        },
        key.c_str()));
    if (!text) return false;
    out = text;
    std::free(text);
    return true;
}

bool web_storage_write(const std::string& key, const std::string& value) {
    // By length, not up to the first NUL: a file kept aside is kept whole, whatever it holds.
    return EM_ASM_INT(
               {
                   try {
                       var text = new TextDecoder().decode(HEAPU8.subarray($1, $1 + $2));
                       window.localStorage.setItem(UTF8ToString($0), text);
                       return 1;
                   } catch (e) {
                       return 0;
                   }
               },
               key.c_str(), value.data(), value.size()) != 0;
}

}  // namespace eng
