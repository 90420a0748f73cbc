/*
 * Runs component lifecycles and the deferred freeing of objects. A new component joins the three
 * per-frame lists, gets its creation hooks at once or when the outermost instantiate ends, and
 * waits in pending_start_ for its start. Destroying only marks and queues; flush_destroyed later
 * runs the last hooks, purges the raw pointers and then releases the memory. The per-frame lists
 * stay sorted by order_ and shed components with nothing to do, which relist can insert again even
 * in the middle of a pass.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/shared/registries.h"
#include "engine/time/routine.h"

namespace eng {

Scene::Scene(World& world, Scheduler& scheduler, Registries& registries)
    : world_(&world), scheduler_(&scheduler), registries_(&registries) {}

Scene::~Scene() {
    // Runs the final hooks while the scene's lists still exist, before member destruction begins.
    destroy_all();
}

GameObject& Scene::create(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) o.transform().set_parent(parent, false);
    return o;
}

GameObject& Scene::instantiate(const ObjectTemplate& tmpl, Transform* parent) {
    ++building_;
    GameObject& root = create(tmpl.name, parent);
    if (tmpl.build) tmpl.build(root);
    // A nested instantiate leaves its components deferred, and the outermost call runs the hooks
    // for the whole tree.
    if (--building_ > 0) return root;

    // Creation hooks in tree order: the new tree depth first, then anything else the recipe made.
    std::vector<Component*> pending;
    // Swapped out first, so the shared list is already empty if a hook below instantiates another
    // template.
    pending.swap(deferred_create_);
    std::vector<GameObject*> stack{&root};
    std::vector<Component*> order;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) order.push_back(c.get());
        auto& kids = o->transform().children();
        // Children are pushed in reverse because the stack pops the last one first: for children A
        // and B it pushes B, then A, and visits A with its whole subtree before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->game_object());
    }
    order.insert(order.end(), pending.begin(), pending.end());
    // Components of the tree are usually in pending as well; created_ makes the second occurrence
    // a no-op. The alive test covers those that an earlier hook destroyed.
    for (Component* c : order)
        if (!c->created_ && c->alive()) create_hooks(*c);
    return root;
}

void Scene::on_component_added(Component& c) {
    components_.push_back(&c);
    // Orders only grow and new components go to the back, which keeps the lists sorted for the
    // binary search in relist.
    c.order_ = next_order_++;
    c.listed_hooks_ =
        Component::kUsesFrame | Component::kUsesLateFrame | Component::kUsesPhysicsStep;
    frame_hooks_.items.push_back(&c);
    late_frame_hooks_.items.push_back(&c);
    physics_step_hooks_.items.push_back(&c);
    if (building_ > 0)
        deferred_create_.push_back(&c);
    else
        create_hooks(c);
}

// Lifecycle hooks run with this scene's world current, so what they register through static
// names lands in that world even when another world was current before.
void Scene::create_hooks(Component& c) {
    Registries::Scope current(*registries_);
    // Set before the hook because became_active ignores components without it. If on_create
    // already led to on_enable, the call below finds enable_notified_ set and does nothing.
    c.created_ = true;
    c.on_create();
    if (c.alive() && c.is_active_and_enabled()) became_active(c);
}

void Scene::became_active(Component& c) {
    // enable_notified_ pairs the hooks: no second on_enable without an on_disable between them,
    // and no on_disable without an earlier on_enable.
    if (!c.created_ || !c.enabled_ || c.enable_notified_ || !c.alive()) return;
    c.enable_notified_ = true;
    Registries::Scope current(*registries_);
    c.on_enable();
    // A component disabled and enabled again before its start is listed twice; run_pending_starts
    // skips the second entry through started_.
    if (!c.started_) pending_start_.push_back(&c);
}

void Scene::became_inactive(Component& c) {
    if (!c.enable_notified_) return;
    c.enable_notified_ = false;
    Registries::Scope current(*registries_);
    c.on_disable();
}

void Scene::destroy(GameObject& o) {
    if (o.destroy_queued_) return;
    queue_destroy(o);
}

// Marks the object, its components and its descendants dead at once but frees nothing, so raw
// pointers held by running loops stay valid until flush_destroyed. A parent is queued ahead of the
// children it takes along.
void Scene::queue_destroy(GameObject& o) {
    GameObject::structure_changed();
    o.destroy_queued_ = true;
    o.mark_dead();
    for (auto& c : o.components_) {
        // A component destroyed on its own earlier is already marked, and sits in
        // destroy_components_ too.
        if (!c->destroy_queued_) {
            c->destroy_queued_ = true;
            c->mark_dead();
        }
        scheduler_->stop_owned_by(c.get());
    }
    destroy_objects_.push_back(&o);
    for (Transform* child : o.transform().children())
        if (!child->game_object().destroy_queued_) queue_destroy(child->game_object());
}

void Scene::destroy(Component& c) {
    if (c.destroy_queued_) return;
    GameObject::structure_changed();
    c.destroy_queued_ = true;
    c.mark_dead();
    scheduler_->stop_owned_by(&c);
    destroy_components_.push_back(&c);
}

void Scene::destroy_all() {
    // Starting from the roots is enough, as queue_destroy descends to the children.
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->destroy_queued_) destroy(*o);
    flush_destroyed();
}

void Scene::final_hooks(Component& c, std::vector<Component*>& done) {
    // A component can be reached twice, through its object and through destroy_components_; done
    // keeps its hooks from running again.
    if (std::find(done.begin(), done.end(), &c) != done.end()) return;
    done.push_back(&c);
    if (c.enable_notified_) {
        c.enable_notified_ = false;
        c.on_disable();
    }
    // A component whose on_create never ran, such as one destroyed while its template was being
    // built, gets no on_destroy.
    if (c.created_) c.on_destroy();
}

void Scene::flush_destroyed() {
    if (destroy_objects_.empty() && destroy_components_.empty()) return;
    Registries::Scope current(*registries_);
    // Hooks first, for everything queued (hooks may queue more), then free memory in one pass.
    std::vector<Component*> done;
    std::size_t oi = 0, ci = 0;
    // Both indices persist across rounds, so a hook that queues more work extends the loop without
    // repeating what is done. Counting by index also survives growth of the queues.
    while (oi < destroy_objects_.size() || ci < destroy_components_.size()) {
        for (; oi < destroy_objects_.size(); ++oi) {
            GameObject* o = destroy_objects_[oi];
            for (std::size_t k = 0; k < o->components_.size(); ++k)
                final_hooks(*o->components_[k], done);
        }
        for (; ci < destroy_components_.size(); ++ci) final_hooks(*destroy_components_[ci], done);
    }
    GameObject::structure_changed();  // addresses are about to be freed and reused
    // The predicate reads the component itself, so these lists must be purged before any component
    // is freed.
    auto queued = [](Component* c) { return c->destroy_queued_; };
    std::erase_if(components_, queued);
    std::erase_if(frame_hooks_.items, queued);
    std::erase_if(late_frame_hooks_.items, queued);
    std::erase_if(physics_step_hooks_.items, queued);
    std::erase_if(pending_start_, queued);
    std::erase_if(deferred_create_, queued);
    for (Component* c : destroy_components_) {
        GameObject& owner = *c->owner_;
        if (owner.destroy_queued_) continue;  // freed with its object below
        // Erasing the unique_ptr frees the component, while its surviving object keeps the others
        // in order.
        std::erase_if(owner.components_,
                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    destroy_components_.clear();
    for (GameObject* o : destroy_objects_) {
        Transform& t = o->transform();
        // Only the top of a destroyed subtree has a surviving parent to be unlinked from; links
        // inside the subtree vanish with it.
        if (t.parent_ && !t.parent_->game_object().destroy_queued_) {
            auto& sib = t.parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
        }
    }
    destroy_objects_.clear();
    // The tag lists hold raw pointers as well and are purged while the objects can still be read.
    for (auto& [tag, list] : tagged_)
        std::erase_if(list, [](const GameObject* o) { return o->destroy_queued_; });
    std::erase_if(objects_,
                  [](const std::unique_ptr<GameObject>& o) { return o->destroy_queued_; });
}

const std::vector<GameObject*>& Scene::tagged(std::string_view tag) const {
    // Lists are rebuilt on the first search after a tag change, so several changes in a row cost
    // one walk. Emptied lists keep their map entries and capacity.
    if (tagged_stale_) {
        for (auto& [t, list] : tagged_) list.clear();
        for (auto& o : objects_)
            if (o->tag_ != GameObject::kUntagged) {
                auto it = tagged_.find(o->tag_);
                if (it == tagged_.end())
                    it = tagged_.emplace(o->tag_, std::vector<GameObject*>{}).first;
                it->second.push_back(o.get());
            }
        tagged_stale_ = false;
    }
    static const std::vector<GameObject*> kNone;
    const auto it = tagged_.find(tag);
    return it == tagged_.end() ? kNone : it->second;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
    return find_with_tag_if(tag, [](const GameObject&) { return true; });
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    // Refusing each match keeps the search going to the end, so out collects them all.
    find_with_tag_if(tag, [&out](GameObject& o) {
        out.push_back(&o);
        return false;
    });
    return out;
}

GameObject* Scene::find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name_ == name && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    objects(out);
    return out;
}

void Scene::objects(std::vector<GameObject*>& out) const {
    out.clear();
    for (auto& o : objects_)
        if (o->alive()) out.push_back(o.get());
}

std::size_t Scene::object_count() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(),
                      [](const std::unique_ptr<GameObject>& o) { return o->alive(); }));
}

void Scene::run_pending_starts() {
    Registries::Scope current(*registries_);
    // on_start may enable further components; they are appended to this list and started in the
    // same pass.
    for (std::size_t i = 0; i < pending_start_.size(); ++i) {
        Component* c = pending_start_[i];
        if (c->started_ || !c->created_ || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        c->rejoin_hooks();
        c->on_start();
    }
    // Entries skipped as inactive are dropped too; became_active queues them again when they are
    // next enabled.
    pending_start_.clear();
}

template <class F>
void Scene::dispatch(HookList& list, std::uint8_t bit, F&& hook) {
    // Components added by a hook wait for the next dispatch.
    list.end = list.items.size();
    list.newer = next_order_;
    list.running = true;
    bool leaving = false;
    for (list.next = 0; list.next < list.end;) {
        Component* c = list.items[list.next++];
        // Idle components are passed over here and removed after the loop, since erasing now would
        // shift the positions that next and end refer to.
        if (c->idle_hooks_ & bit) {
            leaving = true;
            continue;
        }
        if (c->hooks_due()) {
            hook(*c);
            leaving |= ((c->unused_hooks_ | c->idle_hooks_) & bit) != 0;
        } else {
            leaving = true;  // off until it is due again (Component::rejoin_hooks)
        }
    }
    list.running = false;
    // The conditions are tested afresh, because a later hook may have made a skipped component due
    // again. Clearing the listed bit records that the component left this list.
    if (leaving)
        std::erase_if(list.items, [bit](Component* c) {
            if (!((c->unused_hooks_ | c->idle_hooks_) & bit) && c->hooks_due()) return false;
            c->listed_hooks_ &= static_cast<std::uint8_t>(~bit);
            return true;
        });
}

Scene::HookList& Scene::hooks(std::uint8_t bit) {
    return bit == Component::kUsesFrame       ? frame_hooks_
           : bit == Component::kUsesLateFrame ? late_frame_hooks_
                                              : physics_step_hooks_;
}

void Scene::relist(Component& c, std::uint8_t bit) {
    HookList& list = hooks(bit);
    // Finds the place by creation order, so a component that returns runs in its old position and
    // not last.
    const auto at =
        std::lower_bound(list.items.begin(), list.items.end(), c.order_,
                         [](const Component* x, std::uint64_t order) { return x->order_ < order; });
    const std::size_t index = static_cast<std::size_t>(at - list.items.begin());
    list.items.insert(at, &c);
    c.listed_hooks_ |= bit;
    if (!list.running) return;
    // During a pass: one before the running component has had its turn (it idled through it);
    // one after it is still to come, unless it was created during the pass (those come after
    // every older one, from list.end on).
    if (index < list.next) {
        // Everything from index on moved up by one. With next 3 and end 5, an insert at 1 gives 4
        // and 6: the running component is not called twice and the last one is not missed.
        ++list.next;
        ++list.end;
    } else if (c.order_ < list.newer) {
        ++list.end;
    }
}

void Scene::dispatch_physics_step() {
    dispatch(physics_step_hooks_, Component::kUsesPhysicsStep,
             [](Component& c) { c.on_physics_step(); });
}
void Scene::dispatch_frame() {
    dispatch(frame_hooks_, Component::kUsesFrame, [](Component& c) { c.on_frame(); });
}
void Scene::dispatch_late_frame() {
    dispatch(late_frame_hooks_, Component::kUsesLateFrame, [](Component& c) { c.on_late_frame(); });
}
void Scene::dispatch_pause(bool paused) {
    // The count is fixed up front, so components added by an on_pause hook are not told of this
    // pause.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (components_[i]->is_active_and_enabled()) components_[i]->on_pause(paused);
}

}  // namespace eng
