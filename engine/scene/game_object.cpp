#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"
#include "engine/time/routine.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {
    transform_.share_liveness(liveness());
}

GameObject::~GameObject() = default;

bool GameObject::active_in_hierarchy() const {
    if (!alive()) return false;
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->game_object().active_) return false;
    return true;
}

void GameObject::set_active(bool active) {
    if (active_ == active || !alive()) return;
    bool was = active_in_hierarchy();
    active_ = active;
    if (was != active_in_hierarchy()) apply_activity(!was);
}

// Runs the enable/disable consequences of a change of effective activity through the subtree.
void GameObject::apply_activity(bool now_active) {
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
        if (child.active_ && child.alive()) child.apply_activity(now_active);
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    scene_->on_component_added(*raw);
}

}  // namespace eng
