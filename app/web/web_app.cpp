#ifndef PLOW_WEB_NODE
// The browser front end: the game on the page's canvas, one frame per animation frame.
#include <emscripten.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/desktop/desktop_app.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/frame/frame_step.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/world/world.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_feedback.h"

namespace plow {

namespace {

// The preferences live in local storage under the file's own name; the page copies them into
// the data folder before the game starts (see shell.html) and every save is copied back.
constexpr const char* kStorageKey = "plowpark/prefs.json";

// A browser without storage (or with it full) keeps playing: it says once that progress cannot
// be kept, and never removes what storage already holds.
class StorageMirror {
  public:
    explicit StorageMirror(eng::Prefs& prefs) {
        Mirror(prefs.file().string() + ".corrupt", std::string(kStorageKey) + ".corrupt");
        prefs.set_saved_hook(
            [this](const std::filesystem::path& file) { Mirror(file.string(), kStorageKey); });
    }

  private:
    void Mirror(const std::string& path, const std::string& key) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        std::stringstream text;
        text << in.rdbuf();
        if (eng::web_storage_write(key, text.str()) || warned_) return;
        warned_ = true;
        eng::log::error(
            "progress cannot be kept: this browser's local storage is unavailable or full");
        // The page says it once, whether it found out first (reading storage) or the game did.
        EM_ASM({
            if (Module.progressCannotBeKept) Module.progressCannotBeKept();
        });
    }
    bool warned_ = false;
};

// The page's canvas under the frame step. The browser shows each frame itself and paces them.
class PageHost final : public eng::FrameHost {
  public:
    PageHost(eng::World& world, eng::WebCanvas& canvas) : world_(world), canvas_(canvas) {}
    eng::InputFeed* events() override { return &canvas_; }
    bool hidden() const override { return canvas_.hidden(); }
    void paused(bool paused) override {
        eng::log::info(paused ? "application paused: the page is hidden"
                              : "application resumed: the page is shown");
        EM_ASM({ Module.paused = $0 != 0; }, paused ? 1 : 0);
    }
    Screen screen() override {
        // The render scale judges the time between animation frames: what the browser manages
        // to show, whatever of the frame's work it waits for.
        const double now = emscripten_get_now();
        if (last_ > 0.0) canvas_.frame_interval((now - last_) / 1000.0);
        last_ = now;
        canvas_.refresh_size();
        return {canvas_.drawable_size(), canvas_.size()};
    }
    bool present(int frames) override {
        EM_ASM(
            {
                Module.frames = $0;
                Module.gameTime = $1;
                if ($0 == 1) Module.firstFrameMs = performance.now();
            },
            frames, world_.time().time);
        return true;
    }

  private:
    eng::World& world_;
    eng::WebCanvas& canvas_;
    double last_ = 0.0;
};

// The buttons on the screen as drawn in the last frame, for the page's tests and tools: each
// active one's path of object names and its rectangle in CSS pixels from the top-left corner.
std::string ButtonLayout(const eng::Scene& scene) {
    nlohmann::json out = nlohmann::json::array();
    for (const eng::GameObject* o : scene.objects()) {
        const auto* button = o->get_component<eng::Button>();
        const auto* rect = o->get_component<eng::UiRect>();
        if (!button || !rect || !button->is_active_and_enabled()) continue;
        const eng::Canvas* canvas = rect->canvas();
        if (!canvas || canvas->mode != eng::CanvasMode::Screen) continue;
        const eng::UiBox box = rect->box();
        const eng::Vec2 lo = canvas->to_screen(box.min), hi = canvas->to_screen(box.max);
        std::string path = o->name();
        for (const eng::Transform* t = o->transform().parent(); t; t = t->parent())
            path = t->game_object().name() + "/" + path;
        out.push_back({{"path", path},
                       {"x", lo.x},
                       {"y", canvas->screen_size().y - hi.y},
                       {"width", hi.x - lo.x},
                       {"height", hi.y - lo.y}});
    }
    return out.dump();
}

// Everything the page's frames use: it outlives RunDesktop, since the browser keeps calling
// Frame after main has returned.
struct Loop {
    std::unique_ptr<eng::WebCanvas> canvas;
    std::unique_ptr<eng::GlDevice> device;
    std::unique_ptr<StorageMirror> storage;
    std::unique_ptr<PageHost> host;
    std::unique_ptr<eng::FrameStep> step;
    eng::WebAudioDevice audio;
    eng::WebHaptics haptics;
};

void Frame(void* arg) {
    Loop& l = *static_cast<Loop*>(arg);
    if (!(*l.step)()) emscripten_cancel_main_loop();
}

eng::World* g_world = nullptr;

}  // namespace

// Module._plow_web_layout() puts the buttons as drawn (see ButtonLayout) in Module.layout.
extern "C" EMSCRIPTEN_KEEPALIVE void plow_web_layout() {
    const std::string text = g_world ? ButtonLayout(g_world->scene()) : "[]";
    EM_ASM({ Module.layout = JSON.parse(UTF8ToString($0)); }, text.c_str());
}

// A page always has its canvas; a browser without WebGL 2 is told so by RunDesktop.
std::string NoDisplayMessage() {
    return {};
}

int RunDesktop(eng::World& world, eng::SceneRenderer& renderer, const DesktopOptions& o) {
    auto canvas = eng::WebCanvas::create();
    if (!canvas) {
        eng::log::error(canvas.error().message());
        EM_ASM({
            if (Module.showNotice)
                Module.showNotice('This browser has no WebGL 2, which the game needs.');
        });
        return kDesktopFailed;
    }
    if (!o.shadings) {
        eng::log::error("the page was given no shading library to draw with");
        return kDesktopFailed;
    }
    auto device = eng::GlDevice::create(*o.shadings);
    if (!device) {
        eng::log::error(device.error().message());
        return kDesktopFailed;
    }
    static Loop loop;
    g_world = &world;
    loop.canvas = std::move(*canvas);
    loop.device = std::move(*device);
    if (auto* prefs = world.services().get<eng::Prefs>())
        loop.storage = std::make_unique<StorageMirror>(*prefs);
    // Sound through Web Audio (silent where the browser has none), vibration where it exists.
    if (auto* audio = world.services().get<eng::AudioSystem>()) audio->use_device(&loop.audio);
    if (auto* haptics = world.services().get<eng::Haptics>()) {
        loop.haptics.next = haptics->backend();
        haptics->set_backend(&loop.haptics);
    }
    world.build_info().graphics_device = loop.device->description();
    renderer.set_device(loop.device.get());
    world.set_renderer(&renderer);
    if (o.attachInput) o.attachInput(o.scriptedInput ? o.scriptedInput : loop.canvas.get());
    loop.host = std::make_unique<PageHost>(world, *loop.canvas);
    loop.step = std::make_unique<eng::FrameStep>(world, renderer, *loop.host, StepOptions(o));
    // Hiding the page pauses at once (and saves): no animation frame comes while it is hidden.
    loop.canvas->on_visibility_change = [] {
        if (loop.canvas->hidden()) (*loop.step)();
    };
    emscripten_set_main_loop_arg(Frame, &loop, 0, true);
    return kDesktopOk;  // not reached: the main loop unwinds this call
}

}  // namespace plow
#endif  // PLOW_WEB_NODE
