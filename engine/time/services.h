#pragma once
// The interfaces through which the frame loop drives the engine's services, and a registry by type
// through which components find them. Services are owned elsewhere (the app, a test fixture) and
// must outlive the frames they take part in.
#include <cstdint>
#include <unordered_map>

namespace eng {

struct Time;

// Simulates one fixed step and delivers the contacts buffered during it.
class PhysicsStepper {
  public:
    virtual ~PhysicsStepper() = default;
    virtual void simulate(float fixed_delta) = 0;
    virtual void deliver_contacts() = 0;
};

// Called at the start of every frame, after the time update (finished navigation builds are
// swapped in here).
class FrameStartHook {
  public:
    virtual ~FrameStartHook() = default;
    virtual void on_frame_start() = 0;
};

// Called once in every frame the world draws, just before it draws (after the late-frame hooks):
// what moves only for the eye moves here, so a world that never draws (headless) moves none of it.
class DrawHook {
  public:
    virtual ~DrawHook() = default;
    virtual void before_draw() {}
    // The world, which drew nothing, has been given a renderer.
    virtual void drawing_started() {}
};

// Reads this frame's input (touches, mouse, keys).
class InputPoller {
  public:
    virtual ~InputPoller() = default;
    virtual void poll(const Time& time) = 0;
};

class TweenRunner {
  public:
    virtual ~TweenRunner() = default;
    virtual void update(float scaled_delta, float unscaled_delta) = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void render() = 0;
};

class Services {
  public:
    template <class T>
    void set(T* service) {
        if (service)
            map_[key<T>()] = service;
        else
            map_.erase(key<T>());
        ++version_;
    }
    // Moves whenever a service is set or taken away: lookups made at one version hold for it.
    std::uint64_t version() const { return version_; }
    template <class T>
    T* get() const {
        auto it = map_.find(key<T>());
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }

  private:
    template <class T>
    static const void* key() {
        static const char k = 0;
        return &k;
    }
    std::unordered_map<const void*, void*> map_;
    std::uint64_t version_ = 0;
};

}  // namespace eng
