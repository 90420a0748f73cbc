#pragma once
// Routines: C++20 coroutines run by the world's scheduler on behalf of a component.
//
//   eng::Routine blink(Lamp& lamp) {
//       for (;;) { lamp.toggle(); co_await eng::wait_seconds(0.5f); }
//   }
//   handle = start_routine(blink(*this));
//
// The first step runs inside start_routine. A wait for s seconds resumes in the first later frame
// at which the time since the wait began is at least s (scaled or real time); next_frame resumes
// in the next frame; next_physics_step after the next physics step; wait_until in the first later
// frame at which the condition holds. Routines resume in the order they were started. Stopping
// a routine (or its owner's destruction or deactivation) destroys its coroutine frame, running
// its locals' destructors, with no further steps.
//
// g++ 12 may destroy a temporary in a co_await expression twice: when a wait_until condition
// captures anything by value, bind the awaitable to a named local first
// (`auto until = eng::wait_until(...); co_await until;`).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/time/time.h"

namespace eng {

class Scheduler;
class Component;

struct WaitState {
    enum class Kind { None, Frame, PhysicsStep, ScaledSeconds, RealSeconds, Condition };
    Kind kind = Kind::None;
    double start = 0;  // engine clock at the wait, seconds
    double duration = 0;
    int frame = 0;
    long long step = 0;
    std::function<bool()> condition;
};

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        WaitState wait;
        Scheduler* scheduler = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies one started routine; empty (false) when none was started.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Scheduler {
  public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    const Time& time() const { return time_; }

    // Runs the first step now. Returns an empty handle if the routine ended in that step.
    RoutineHandle start(Component* owner, Routine routine);
    // Stops a routine; a stopped or finished one is ignored.
    void stop(RoutineHandle h);
    void stop_owned_by(const Component* owner);
    void stop_all();
    bool is_running(RoutineHandle h) const;
    std::size_t running_count() const;

    // Called by the frame loop.
    void resume_after_physics_step();
    void resume_frame_waiters();

  private:
    struct Entry {
        std::uint64_t id;
        const Component* owner;
        Routine::Handle h;  // null once finished or stopped
        bool executing = false;
        bool stop_requested = false;
    };
    void step(std::size_t index);
    void kill(Entry& e);
    void compact();
    Entry* find(std::uint64_t id);
    const Entry* find(std::uint64_t id) const;

    const Time& time_;
    std::vector<Entry> entries_;  // in start order (ids increase)
    std::uint64_t next_id_ = 1;
    int depth_ = 0;  // nesting of resume passes / steps; compaction waits for 0
    bool needs_compact_ = false;
};

// Awaitables.
struct WaitSeconds {
    float seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(float s) {
    return {s, false};
}
inline WaitSeconds wait_real_seconds(float s) {
    return {s, true};
}
inline WaitNextFrame next_frame() {
    return {};
}
inline WaitNextPhysicsStep next_physics_step() {
    return {};
}
inline WaitUntil wait_until(std::function<bool()> condition) {
    return {std::move(condition)};
}

}  // namespace eng
