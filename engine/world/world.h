#pragma once
// The world: the scene, time, the routine scheduler and the services, and the frame loop that
// drives them in one fixed order (World::frame).
#include <memory>
#include <vector>

#include "engine/core/build_info.h"
#include "engine/core/log.h"
#include "engine/shared/registries.h"
#include "engine/time/routine.h"
#include "engine/time/services.h"
#include "engine/time/time.h"

namespace eng {

class Scene;

// What a world is given at its creation, so its objects log and read the build from the start.
struct WorldOptions {
    log::LogSink* log = nullptr;  // where its messages go; null: the process's sink
    BuildInfo build;
};

class World {
  public:
    World() : World(WorldOptions{}) {}
    explicit World(WorldOptions options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Services& services() { return services_; }
    // What the game reaches through static names, for this world alone (see Registries).
    Registries& registries() { return registries_; }
    // Makes this world's registries the current ones on this thread (frames do it themselves).
    void make_current() { Registries::make_current(&registries_); }

    // Where this world's messages go while it is current (null: the process's sink). The sink
    // must outlive the world, or be replaced before it goes.
    void set_log_sink(log::LogSink* sink) { registries_.set_log_sink(sink); }
    log::LogSink* log_sink() const { return registries_.log_sink(); }
    // The build and machine this world runs on; the front end names its graphics device here.
    BuildInfo& build_info() { return build_; }
    const BuildInfo& build_info() const { return build_; }

    void set_physics(PhysicsStepper* p) { physics_ = p; }
    void set_input(InputPoller* p) { input_ = p; }
    void set_tweens(TweenRunner* t) { tweens_ = t; }
    void set_renderer(Renderer* r);
    // Whether frames are drawn (a renderer is set): headless worlds draw nothing.
    bool draws() const { return renderer_ != nullptr; }
    void add_frame_start_hook(FrameStartHook* h);
    void remove_frame_start_hook(FrameStartHook* h);
    // Hooks run, in the order added, in every frame that has a renderer, just before it draws.
    void add_draw_hook(DrawHook* h);
    void remove_draw_hook(DrawHook* h);

    // Runs one frame of real_delta seconds.
    void frame(float real_delta);
    // Headless driver: n frames of dt seconds each.
    void run_frames(int n, float dt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Runs frames of dt until pred() holds or max_frames ran; returns whether it held.
    template <class Pred>
    bool run_until(Pred pred, float dt, int max_frames) {
        for (int i = 0; i < max_frames; ++i) {
            if (pred()) return true;
            frame(dt);
        }
        return pred();
    }

    // Moves every clock forward by `seconds` without running a frame: long-session tests start
    // where a week of play would have left the clocks.
    void advance_clock(double seconds);

    // The application going to the background (true) or returning (false): on_pause hooks.
    void set_application_paused(bool paused);

    // Requested target frame rate (the desktop loop reads it; headless runs ignore it).
    int target_frame_rate = 60;

  private:
    Registries registries_;  // first: outlives the objects that unregister from it
    BuildInfo build_;
    Time time_;
    Scheduler scheduler_;
    Services services_;
    std::unique_ptr<Scene> scene_;
    PhysicsStepper* physics_ = nullptr;
    InputPoller* input_ = nullptr;
    TweenRunner* tweens_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::vector<FrameStartHook*> frame_start_hooks_;
    std::vector<DrawHook*> draw_hooks_;
    float physics_accumulator_ = 0;
};

}  // namespace eng
