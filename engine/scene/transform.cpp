/*
 * Converts between local and world poses along the parent chain and moves transforms between
 * parents. World matrices and rotations are computed on demand and kept with the stamp they were
 * built under; a differing world_stamp() makes the next read rebuild them through the parent.
 * World setters turn their argument into local values, so the local pose is what is stored.
 * set_parent also carries the new parent's activity into the subtree.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace eng {

Transform::Transform(GameObject& owner) : owner_(&owner) {}

std::uint64_t& Transform::stamp_counter() {
    // Per thread: worlds on different threads never share a transform.
    thread_local std::uint64_t counter = 0;
    return counter;
}

Mat4 Transform::local_to_world() const {
    const std::uint64_t stamp = world_stamp();
    if (stamp == world_cache_stamp_) return world_cache_;
    // Applied to a point from right to left: scale, then rotation, then translation.
    Mat4 m = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
             glm::scale(Mat4(1.0f), local_scale_);
    world_cache_ = parent_ ? parent_->local_to_world() * m : m;
    world_cache_stamp_ = stamp;
    return world_cache_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 world) {
    assign(local_position_, parent_ ? parent_->inverse_transform_point(world) : world);
}

Quat Transform::rotation() const {
    if (!parent_) return local_rotation_;
    // Kept until the transform or an ancestor changes, as the matrix is.
    const std::uint64_t stamp = world_stamp();
    if (stamp != rotation_cache_stamp_) {
        // Normalized at each level so that rounding errors do not build up down a deep chain.
        rotation_cache_ = glm::normalize(parent_->rotation() * local_rotation_);
        rotation_cache_stamp_ = stamp;
    }
    return rotation_cache_;
}

void Transform::set_rotation(Quat world) {
    world = glm::normalize(world);
    // Takes the parent's turn out of the world rotation: with the parent at 30 degrees and a
    // target of 90 about the same axis, 60 is stored.
    assign(local_rotation_,
           parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

Vec3 Transform::lossy_scale() const {
    // Multiplies axis by axis and ignores rotations between levels, so it is exact only when the
    // axes line up.
    return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

Vec3 Transform::transform_point(Vec3 local) const {
    return Vec3(local_to_world() * Vec4(local, 1.0f));
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
    return Vec3(world_to_local() * Vec4(world, 1.0f));
}

void Transform::look_at(Vec3 world_target, Vec3 up) {
    Vec3 dir = world_target - position();
    // A target at the transform's own position gives no direction, so the rotation is left as it
    // is.
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(look_rotation(dir, up));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    // Refusing itself and its descendants as parent prevents a cycle, on which the recursive world
    // reads and is_child_of would never end.
    if (parent == parent_ || parent == this || (parent && parent->is_child_of(*this))) return;
    // Read before relinking, since these values depend on the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossy_scale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    touch();
    GameObject::structure_changed();
    // Moving under an inactive parent, or out from under one, turns the subtree off or on as
    // set_active does: its components are disabled, or enabled and started.
    const bool was_active = owner_->active_in_hierarchy();
    owner_->refresh_active_in_hierarchy();
    if (was_active != owner_->active_in_hierarchy()) owner_->apply_activity(!was_active);
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1.0f);
        // Divides out the new parent's scale per axis: world scale 6 under a parent of 2 stores 3.
        // On an axis where the parent's scale is zero, the world value is stored undivided.
        local_scale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
        touch();
    }
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->game_object().name() == name) return c;
    return nullptr;
}

bool Transform::is_child_of(const Transform& other) const {
    // Starts at the parent, so a transform is not its own child; set_parent therefore tests that
    // case separately.
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

}  // namespace eng
