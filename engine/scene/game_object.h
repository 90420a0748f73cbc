#pragma once
// A scene object: name, tag, layer, active flag, transform and ordered components. Owned by its
// Scene; create with Scene::create or Scene::instantiate, remove with Scene::destroy.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace eng {

class GameObject : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    // Layer index 0..31 (physics masks and ray casts select by it).
    int layer() const { return layer_; }
    void set_layer(int layer) {
        if ((layer & 31) != layer_) ++lookup_counter();
        layer_ = layer & 31;
    }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool active_self() const { return active_; }
    // Alive, and this object and every ancestor active. Kept up to date by set_active and
    // Transform::set_parent, so reading it walks nothing.
    bool active_in_hierarchy() const { return active_in_hierarchy_ && !destroy_queued_; }
    // Activation runs on_enable / on_disable for the components of this object and its
    // descendants whose effective activity changes; deactivation also stops their routines.
    void set_active(bool active);

    // Adds a component; its on_create (and on_enable) run at once, or after the whole tree when
    // called while a template is being built.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first. Inactive ones only if asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (include_inactive || active_in_hierarchy())
            if (T* t = get_component<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->game_object().get_component_in_children<T>(include_inactive))
                return t;
        return nullptr;
    }
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (include_inactive || active_in_hierarchy())
            for (auto& c : components_)
                if (c->alive())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->game_object().get_components_in_children<T>(out, include_inactive);
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->game_object().get_component<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Changes whenever any object of this thread's scenes gains a component, changes parent or
    // is destroyed (or loses a component): what caches of a tree's shape and its components'
    // addresses compare against. Activity and enabled flags are not counted.
    static std::uint64_t structure_stamp() { return structure_counter(); }
    // Changes whenever structure_stamp does, and whenever an object's tag, layer or activity in
    // the hierarchy or a component's enabled flag changes: what caches of searches by tag and
    // activity (the main camera) and of the physics world's colliders compare against.
    static std::uint64_t lookup_stamp() { return lookup_counter(); }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    void apply_activity(bool was_active);
    // Recomputes the cached flag from the parent's and passes a change on to the descendants.
    void refresh_active_in_hierarchy();
    static std::uint64_t& structure_counter();
    static std::uint64_t& lookup_counter();
    static void structure_changed() {
        ++structure_counter();
        ++lookup_counter();
    }

    static constexpr std::string_view kUntagged = "Untagged";
    Scene* scene_;
    std::string name_;
    std::string tag_{kUntagged};
    int layer_ = 0;
    bool active_ = true;
    bool active_in_hierarchy_ = true;  // active_ and the parent's active_in_hierarchy_
    bool destroy_queued_ = false;      // destroyed: set exactly when the liveness token is cleared
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
