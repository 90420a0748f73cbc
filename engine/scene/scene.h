#pragma once
// The scene owns every GameObject, dispatches the lifecycle hooks and performs deferred
// destruction. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object_template.h"

namespace eng {

class Registries;
class Scheduler;
class World;

class Scene {
  public:
    // The world that owns the scene is known here by name only: the scene runs its objects'
    // routines on `scheduler` and makes `registries` current while it runs their hooks.
    Scene(World& world, Scheduler& scheduler, Registries& registries);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return *world_; }
    Scheduler& scheduler() const { return *scheduler_; }

    // A new active object at the origin, under parent when given (local pose = identity).
    GameObject& create(std::string name, Transform* parent = nullptr);
    // Builds a template's tree under a new root named after it, then runs its creation hooks.
    GameObject& instantiate(const ObjectTemplate& tmpl, Transform* parent = nullptr);

    // Destruction is deferred to the end of the frame but takes effect at once: the object and its
    // descendants (or the component) count as absent, get no further callbacks and their routines
    // stop. At the end of the frame on_disable (if enabled) and on_destroy run, then memory is
    // freed.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Destroys every object and flushes at once (world teardown, tests).
    void destroy_all();

    // First live, active object with the tag, in creation order; null if none.
    GameObject* find_with_tag(std::string_view tag) const;
    // The same, the first of them that accept(object) also takes.
    template <class F>
    GameObject* find_with_tag_if(std::string_view tag, F&& accept) const {
        if (tag == GameObject::kUntagged) {
            for (auto& o : objects_)
                if (o->tag_ == tag && o->active_in_hierarchy() && accept(*o)) return o.get();
            return nullptr;
        }
        for (GameObject* o : tagged(tag))
            if (o->active_in_hierarchy() && accept(*o)) return o;
        return nullptr;
    }
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // First live, active object with the name.
    GameObject* find(std::string_view name) const;
    // Live objects in creation order (roots and children).
    std::vector<GameObject*> objects() const;
    // The same into out, reusing its capacity (per-frame walks allocate nothing).
    void objects(std::vector<GameObject*>& out) const;
    std::size_t object_count() const;

    // Frame phases, called by World::frame.
    void run_pending_starts();
    void dispatch_physics_step();
    void dispatch_frame();
    void dispatch_late_frame();
    void dispatch_pause(bool paused);
    void flush_destroyed();

  private:
    friend class GameObject;
    friend class Component;
    void on_component_added(Component& c);
    void create_hooks(Component& c);
    void became_active(Component& c);
    void became_inactive(Component& c);
    void queue_destroy(GameObject& o);
    static void final_hooks(Component& c, std::vector<Component*>& done);
    // The components one per-frame hook goes to, in creation order, and the pass over them
    // under way (if any).
    struct HookList {
        std::vector<Component*> items;
        std::size_t next = 0;     // the pass reaches items[next] next
        std::size_t end = 0;      // and stops before items[end]
        std::uint64_t newer = 0;  // components created during the pass start at this order
        bool running = false;
    };
    template <class F>
    void dispatch(HookList& list, std::uint8_t bit, F&& hook);
    HookList& hooks(std::uint8_t bit);
    // Puts a component that stopped idling back into that hook's list (Component::set_hook_idle).
    void relist(Component& c, std::uint8_t bit);

    World* world_;
    Scheduler* scheduler_;
    Registries* registries_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // The objects of each tag other than the default, in creation order: what the tag searches
    // walk. Collected again from objects_ when an object's tag changes.
    const std::vector<GameObject*>& tagged(std::string_view tag) const;
    mutable std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
    mutable bool tagged_stale_ = false;
    // The components each per-frame hook goes to, in creation order: all of them at first, less
    // those found not to override it and those idling off it.
    HookList frame_hooks_, late_frame_hooks_, physics_step_hooks_;
    std::uint64_t next_order_ = 1;
    std::vector<Component*> pending_start_;
    std::vector<Component*> deferred_create_;  // while a template is being built
    std::vector<GameObject*> destroy_objects_;
    std::vector<Component*> destroy_components_;
    int building_ = 0;
};

}  // namespace eng
