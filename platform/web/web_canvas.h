#pragma once
// The page's canvas: a WebGL 2 context on "#canvas", its drawing buffer sized to the viewport at
// the render scale's ratio (see render_scale.h), its touches and mouse as an input feed with the
// canvas's size and safe insets (the page's env(safe-area-inset-*)), the page's keys, and its
// visibility.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "platform/web/render_scale.h"

namespace eng {

class WebCanvas final : public InputFeed {
  public:
    // Fails (with one message) where the browser has no WebGL 2.
    static Result<std::unique_ptr<WebCanvas>> create();
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // The canvas in CSS pixels (input and layout) and in drawing-buffer pixels; the buffer
    // follows the viewport, so a rotated phone or a resized window redraws at once.
    Vec2 size() const { return css_; }
    Vec2 drawable_size() const { return drawable_; }
    void refresh_size();
    // The interval since the last frame, for the render scale.
    void frame_interval(double seconds) { scale_.frame(seconds); }
    float render_ratio() const { return scale_.ratio(); }
    Input::Insets safe_insets() const { return insets_; }
    bool hidden() const { return hidden_; }
    // Runs when the page is hidden or shown, from the browser's event: a hidden page gets no
    // animation frames, so what must happen on hiding cannot wait for the next one.
    std::function<void()> on_visibility_change;

    void feed(Input& input, float now) override;

  private:
    WebCanvas() = default;
    struct Event {
        TouchAction action;
        int finger;
        Vec2 position;  // CSS pixels, y up
        bool mouse = false;
        bool button_down = false;
        bool move_only = false;
    };
    static int on_touch(int type, const void* event, void* self);
    static int on_mouse(int type, const void* event, void* self);
    static int on_key(int type, const void* event, void* self);
    static int on_blur(void* self);
    static int on_visibility(int type, const void* event, void* self);
    struct KeyEvent {
        Key key;
        bool down;
        char typed;  // a typed letter or digit (then key is unused), or 0
    };

    std::vector<Event> events_;
    std::vector<KeyEvent> keys_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
    Vec2 css_{540.0f, 960.0f};
    Vec2 drawable_{540.0f, 960.0f};
    Input::Insets insets_{};
    RenderScale scale_;
    bool hidden_ = false;
    bool mouse_down_ = false;
    int context_ = 0;
};

// The browser's vibration call where it exists; nothing elsewhere.
void web_vibrate(int milliseconds);

// Local storage: the preferences file's text under one key. Reads return false when the key is
// absent or storage is unavailable; writes return false when storage is unavailable or full.
bool web_storage_read(const std::string& key, std::string& out);
bool web_storage_write(const std::string& key, const std::string& value);

}  // namespace eng
