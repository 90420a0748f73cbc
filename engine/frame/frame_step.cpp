/*
 * Runs the frame loop one step at a time; both call operators end in step() and differ only in
 * where the frame's time comes from. The checks that can skip the frame come first, so a quitting
 * or hidden step never advances the world. The world, renderer and host are held by reference and
 * must outlive the FrameStep.
 */
#include "engine/frame/frame_step.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/input/input_feed.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/world/world.h"

namespace eng {

double SecondsNow() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

double FrameHost::now() const {
    return SecondsNow();
}

FrameHost::Screen HeadlessHost::screen() {
    return {renderer_.viewport(), renderer_.points()};
}

void SavePrefs(World& world) {
    if (auto* prefs = world.services().get<Prefs>())
        if (auto saved = prefs->save(); !saved) log::error(saved.error().message());
}

FrameStep::FrameStep(World& world, SceneRenderer& renderer, FrameHost& host,
                     FrameStepOptions options)
    : world_(world),
      renderer_(renderer),
      host_(host),
      options_(std::move(options)),
      previous_(host.now()) {}

bool FrameStep::operator()() {
    return step(options_.fixedFrameTime > 0.0f, options_.fixedFrameTime);
}

bool FrameStep::operator()(float dt) {
    return step(true, dt);
}

bool FrameStep::step(bool fixed, float fixedTime) {
    if (host_.quit_requested()) return false;
    if (options_.drainEvents)
        if (InputFeed* events = host_.events()) events->feed(ownInput_, 0.0f);
    if (host_.hidden()) {
        if (!paused_) {
            paused_ = true;
            world_.set_application_paused(true);
            SavePrefs(world_);
            host_.paused(true);
        }
        host_.wait_hidden(ownInput_);
        return true;
    }
    if (paused_) {
        paused_ = false;
        world_.set_application_paused(false);
        host_.paused(false);
        // Restarts the measurement, so the first frame back gets a dt near zero.
        previous_ = host_.now();
    }
    const double start = host_.now();
    double dt = fixed ? fixedTime : std::min(start - previous_, double(Time::kMaximumDelta));
    // previous_ still dates from construction here, so setup time since then would count as frame
    // time; a nominal 1/60 s stands in.
    if (frames_ == 0 && !fixed) dt = 1.0 / 60.0;
    previous_ = start;
    const FrameHost::Screen screen = host_.screen();
    // Set before the world runs, so the frame sees the current sizes.
    renderer_.set_screen(screen.drawable, screen.points);
    world_.frame(static_cast<float>(dt));
    ++frames_;
    if (options_.afterFrame) options_.afterFrame(frames_);
    if (!host_.present(frames_)) return false;
    // Tested after present(), so the last frame is still shown, but not paced.
    if (options_.maxFrames > 0 && frames_ >= options_.maxFrames) return false;
    host_.pace();
    return true;
}

}  // namespace eng
