/*
 * Advances the game by one step per call and tells the caller whether to go on. A step checks for
 * quit, drains events if the game does not read them, and then either waits while hidden or runs,
 * shows and paces one frame. The pause flag makes the pause and resume hooks run once per change.
 */
#include "app/desktop/frame_step.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/input/input_feed.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/world/world.h"

namespace plow {

namespace {
// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr double kMaxFrameTime = 0.25;
}  // namespace

double SecondsNow() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void SavePrefs(eng::World& world) {
    if (auto* prefs = world.services().get<eng::Prefs>())
        if (auto saved = prefs->save(); !saved) eng::log::error(saved.error().message());
}

FrameStep::FrameStep(eng::World& world, eng::SceneRenderer& renderer, FrameHost& host,
                     const DesktopOptions& options)
    : world_(world),
      renderer_(renderer),
      host_(host),
      options_(options),
      // The host's events reach the game only when the game reads the host; otherwise the step
      // drains them, so closing the window still works.
      drain_(!options.attachInput || options.scriptedInput),
      previous_(SecondsNow()) {}

bool FrameStep::operator()() {
    if (host_.quit_requested()) return false;
    if (drain_) host_.events().feed(ownInput_, 0.0f);
    if (host_.hidden()) {
        if (!paused_) {
            paused_ = true;
            world_.set_application_paused(true);
            SavePrefs(world_);
            host_.paused(true);
        }
        host_.wait_hidden(ownInput_);
        // The run is not over while hidden: the caller keeps stepping, and no frame is counted.
        return true;
    }
    if (paused_) {
        paused_ = false;
        world_.set_application_paused(false);
        host_.paused(false);
        // Restarts the clock, so the time away is not measured as frame time.
        previous_ = SecondsNow();
    }
    const DesktopOptions& o = options_;
    const double start = SecondsNow();
    // A 3 s gap advances the world by 0.25 s; a fixed frame time is not capped.
    double dt =
        o.fixedFrameTime > 0.0f ? o.fixedFrameTime : std::min(start - previous_, kMaxFrameTime);
    // No earlier frame exists to measure from, only the constructor's time.
    if (frames_ == 0 && o.fixedFrameTime <= 0.0f) dt = 1.0 / 60.0;
    previous_ = start;
    const FrameHost::Screen screen = host_.screen();
    renderer_.set_screen(screen.drawable, screen.points);
    world_.frame(static_cast<float>(dt));
    ++frames_;
    if (o.afterFrame) o.afterFrame(frames_);
    if (!host_.present(frames_)) return false;
    if (o.maxFrames > 0 && frames_ >= o.maxFrames) return false;
    host_.pace();
    return true;
}

}  // namespace plow
