/*
 * Keeps an object's tag, cached activity and component list in step with its scene. Activity
 * changes go in two passes: refresh_active_in_hierarchy settles the cached flags of the whole
 * subtree, then apply_activity runs the enable and disable hooks, so a hook sees final flags
 * wherever it looks. Tag, activity and structure changes bump per-thread counters that outside
 * caches compare against.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"
#include "engine/time/routine.h"

namespace eng {

void GameObject::set_tag(std::string t) {
    if (t != tag_) {
        scene_->tagged_stale_ = true;
        ++lookup_counter();
    }
    tag_ = std::move(t);
}

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {
    // The transform drops its own token for the object's, so marking the object dead also empties
    // each Ref to its transform.
    transform_.share_liveness(liveness());
}

GameObject::~GameObject() = default;

std::uint64_t& GameObject::structure_counter() {
    // Per thread, as scenes are: worlds on different threads never share an object.
    thread_local std::uint64_t counter = 0;
    return counter;
}

std::uint64_t& GameObject::lookup_counter() {
    thread_local std::uint64_t counter = 0;
    return counter;
}

void GameObject::refresh_active_in_hierarchy() {
    const Transform* parent = transform_.parent();
    const bool now = active_ && (!parent || parent->game_object().active_in_hierarchy_);
    // Unchanged here means unchanged below: every descendant already agrees with this value.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    ++lookup_counter();
    for (auto& c : components_) {
        c->owner_active_ = now;
        // Scene::dispatch drops components that are not due from its lists, so they have to be put
        // back here.
        if (now) c->rejoin_hooks();
    }
    for (Transform* child : transform_.children())
        child->game_object().refresh_active_in_hierarchy();
}

void GameObject::set_active(bool active) {
    if (active_ == active || !alive()) return;
    bool was = active_in_hierarchy();
    active_ = active;
    refresh_active_in_hierarchy();
    if (was != active_in_hierarchy()) apply_activity(!was);
}

// Runs the enable/disable consequences of a change of effective activity through the subtree.
void GameObject::apply_activity(bool now_active) {
    // Indexed, with the size read again each turn, because a hook may add components and
    // reallocate the vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.alive()) continue;
        if (now_active) {
            scene_->became_active(c);
        } else {
            scene_->became_inactive(c);
            scene_->scheduler().stop_owned_by(&c);
        }
    }
    for (std::size_t i = 0; i < transform_.children().size(); ++i) {
        GameObject& child = transform_.children()[i]->game_object();
        // A child switched off by its own flag was ineffective before and stays so, hence its
        // branch is skipped.
        if (child.active_ && child.alive()) child.apply_activity(now_active);
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // These fields come first because on_component_added may run on_create at once.
    raw->owner_ = this;
    raw->scene_ = scene_;
    raw->owner_active_ = active_in_hierarchy();
    components_.push_back(std::move(c));
    structure_changed();
    scene_->on_component_added(*raw);
}

}  // namespace eng
