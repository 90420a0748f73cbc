#ifndef PLOW_WEB_NODE
// The browser front end: the game on the page's canvas, one frame per animation frame.
#include <emscripten.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/desktop/desktop_app.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/time/world.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_feedback.h"

namespace plow {

namespace {

// The preferences live in local storage under the file's own name; the page copies them into
// the data folder before the game starts (see shell.html) and this loop copies every save back.
constexpr const char* kStorageKey = "plowpark/prefs.json";

class StorageMirror {
  public:
    explicit StorageMirror(std::filesystem::path file) : file_(std::move(file)) {
        struct stat st {};
        if (::stat(file_.c_str(), &st) == 0) seen_ = Stamp(st);
        Mirror(file_.string() + ".corrupt", std::string(kStorageKey) + ".corrupt");
    }
    // After each frame: a new save is copied to storage. A browser without storage (or with it
    // full) keeps playing; it says so once and never removes what storage already holds.
    void Poll() {
        struct stat st {};
        if (::stat(file_.c_str(), &st) != 0 || Stamp(st) == seen_) return;
        seen_ = Stamp(st);
        Mirror(file_.string(), kStorageKey);
    }

  private:
    static long long Stamp(const struct stat& st) {
        return static_cast<long long>(st.st_mtime) * 1000003LL +
               static_cast<long long>(st.st_size) + static_cast<long long>(st.st_ino) * 7919LL;
    }
    void Mirror(const std::string& path, const std::string& key) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        std::stringstream text;
        text << in.rdbuf();
        if (eng::web_storage_write(key, text.str()) || warned_) return;
        warned_ = true;
        eng::log::error(
            "progress cannot be kept: this browser's local storage is unavailable or full");
        EM_ASM({
            if (Module.showNotice) Module.showNotice('Progress cannot be kept in this browser.');
        });
    }
    std::filesystem::path file_;
    long long seen_ = -1;
    bool warned_ = false;
};

struct Loop {
    eng::World* world = nullptr;
    eng::SceneRenderer* renderer = nullptr;
    std::unique_ptr<eng::WebCanvas> canvas;
    std::unique_ptr<eng::GlDevice> device;
    std::unique_ptr<StorageMirror> storage;
    eng::Input ownInput;
    bool drain = false;
    bool paused = false;
    double previous = 0;
    int frames = 0;
    float fixedFrameTime = 0;
    std::function<void(int)> afterFrame;
    eng::WebAudioDevice audio;
    eng::WebHaptics haptics;
};

void Frame(void* arg) {
    Loop& l = *static_cast<Loop*>(arg);
    if (l.drain) l.canvas->feed(l.ownInput, 0.0f);
    // Page hidden: one pause (preferences saved), no frames, one resume when shown again.
    if (l.canvas->hidden() != l.paused) {
        l.paused = l.canvas->hidden();
        l.world->set_application_paused(l.paused);
        if (l.paused)
            if (auto* prefs = l.world->services().get<eng::Prefs>()) (void)prefs->save();
        l.previous = emscripten_get_now() / 1000.0;
        if (l.storage) l.storage->Poll();
        if (l.paused) return;
    }
    if (l.paused) return;
    const double now = emscripten_get_now() / 1000.0;
    double dt = l.fixedFrameTime > 0.0f ? l.fixedFrameTime : std::min(now - l.previous, 0.25);
    if (l.frames == 0 && l.fixedFrameTime <= 0.0f) dt = 1.0 / 60.0;
    l.previous = now;
    l.canvas->refresh_size();
    l.renderer->set_screen(l.canvas->drawable_size(), l.canvas->size());
    l.world->frame(static_cast<float>(dt));
    ++l.frames;
    if (l.afterFrame) l.afterFrame(l.frames);
    if (l.storage) l.storage->Poll();
    EM_ASM(
        {
            Module.frames = $0;
            Module.gameTime = $1;
        },
        l.frames, l.world->time().time);
}

}  // namespace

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
    auto device = eng::GlDevice::create();
    if (!device) {
        eng::log::error(device.error().message());
        return kDesktopFailed;
    }
    // The loop outlives this call: the page keeps running frames after main returns.
    static Loop loop;
    loop.world = &world;
    loop.renderer = &renderer;
    loop.canvas = std::move(*canvas);
    loop.device = std::move(*device);
    loop.fixedFrameTime = o.fixedFrameTime;
    loop.afterFrame = o.afterFrame;
    if (auto* prefs = world.services().get<eng::Prefs>())
        loop.storage = std::make_unique<StorageMirror>(prefs->file());
    // Sound through Web Audio (silent where the browser has none), vibration where it exists.
    if (auto* audio = world.services().get<eng::AudioSystem>()) audio->use_device(&loop.audio);
    if (auto* haptics = world.services().get<eng::Haptics>()) {
        loop.haptics.next = haptics->backend();
        haptics->set_backend(&loop.haptics);
    }
    renderer.set_device(loop.device.get());
    world.set_renderer(&renderer);
    if (o.attachInput) o.attachInput(o.scriptedInput ? o.scriptedInput : loop.canvas.get());
    loop.drain = !o.attachInput || o.scriptedInput;
    loop.previous = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop_arg(Frame, &loop, 0, true);
    return kDesktopOk;  // not reached: the main loop unwinds this call
}

}  // namespace plow
#endif  // PLOW_WEB_NODE
