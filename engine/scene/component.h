#pragma once
// Component: the base of everything attached to a GameObject. Behaviour code overrides the
// lifecycle hooks it needs; the scene calls them at fixed moments (see World::frame for the order).
//
// Lifecycle:
//   on_create   once, when the component is added (for a template: after the whole tree is built,
//               in tree order), whether or not the object is active;
//   on_enable   when it becomes enabled and active in the hierarchy (right after on_create if so);
//   on_start    once, before its first frame, at the next frame's start phase, only while enabled
//               and active;
//   on_frame, on_late_frame, on_physics_step, contacts: while enabled and active, after on_start;
//   on_disable  when it stops being enabled and active (also before on_destroy);
//   on_destroy  once, at the end of the frame in which it (or its object) was destroyed.
// A destroyed component is absent at once (Ref is null) and receives no callback but the
// deferred on_disable/on_destroy.
#include <cstdint>

#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace eng {

class GameObject;
class Transform;
class Scene;
class World;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, alive, and its object active in the hierarchy.
    bool is_active_and_enabled() const;
    // on_start has run (contacts and per-frame hooks reach only started components).
    bool started() const { return started_; }

    // Routines run on the world's scheduler on behalf of this component. The first step runs
    // inside this call. They stop when stopped, or when the component is destroyed or its object
    // deactivated.
    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    // Lifecycle hooks.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    // on_frame, on_late_frame and on_physics_step are declared below, private: a component that
    // does not override one is taken off that hook's dispatch (the base version notes it), so an
    // override never calls the base version.
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    // Every later physics step while the two stay in touch, and once when they part (no contact
    // point then).
    virtual void on_collision_stay(const Collision&) {}
    virtual void on_collision_exit(const Collision&) {}
    virtual void on_pause(bool /*paused*/) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

  protected:
    // A component whose on_frame (on_late_frame, on_physics_step) would do nothing until something
    // reaches it from outside may take itself off that hook's dispatch, and must put itself back
    // when such a call comes. It comes back in creation order, and within the frame's dispatch as
    // if it had never left: after the component now running, it is still reached in this pass;
    // before it, at the next. Leaving changes nothing else (starts, enabling, other hooks).
    void set_frame_idle(bool idle) { set_hook_idle(kUsesFrame, idle); }
    void set_late_frame_idle(bool idle) { set_hook_idle(kUsesLateFrame, idle); }
    void set_physics_step_idle(bool idle) { set_hook_idle(kUsesPhysicsStep, idle); }

  private:
    friend class GameObject;
    friend class Scene;
    void set_hook_idle(std::uint8_t bit, bool idle);
    // Whether the per-frame hooks reach it now (is_active_and_enabled, read from the component
    // alone: a destroyed object's components are destroyed with it). A dispatch takes one that
    // is not due off its list; it rejoins, in creation order, when it becomes due.
    bool hooks_due() const { return started_ && enabled_ && !destroy_queued_ && owner_active_; }
    void rejoin_hooks();
    // Per-frame hooks: see above. The base versions only mark the hook as unused.
    virtual void on_frame();
    virtual void on_late_frame();
    virtual void on_physics_step();
    enum : std::uint8_t { kUsesFrame = 1, kUsesLateFrame = 2, kUsesPhysicsStep = 4 };
    std::uint8_t unused_hooks_ = 0;  // kUses* bits of the hooks found not overridden
    std::uint8_t idle_hooks_ = 0;    // kUses* bits of the hooks it has left while idle
    std::uint8_t listed_hooks_ = 0;  // kUses* bits of the hook lists it is in
    std::uint64_t order_ = 0;        // creation order within its scene

    GameObject* owner_ = nullptr;
    Scene* scene_ = nullptr;  // the owner's, which an object keeps for life
    // The owner's active_in_hierarchy() as the owner last set it: the hook dispatch reads it here
    // rather than from the object.
    bool owner_active_ = true;
    bool enabled_ = true;
    bool created_ = false;          // on_create has run
    bool started_ = false;          // on_start has run
    bool enable_notified_ = false;  // on_enable ran without a matching on_disable
    bool destroy_queued_ = false;   // destroyed: set exactly when the liveness token is cleared
};

// Behaviour is the name game code uses for its components.
using Behaviour = Component;

}  // namespace eng
