#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy.
// World values are computed from the parent chain on demand; the local-to-world matrix and the
// world rotation are cached until the transform or one of its ancestors changes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/ref.h"

namespace eng {

class GameObject;

class Transform : public Object {
  public:
    explicit Transform(GameObject& owner);

    GameObject& game_object() const { return *owner_; }

    // Local values, relative to the parent (or the world for a root).
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    // Setting a value a transform already holds (bit for bit) changes nothing, its stamp included.
    void set_local_position(Vec3 p) { assign(local_position_, p); }
    void set_local_rotation(Quat q) { assign(local_rotation_, glm::normalize(q)); }
    void set_local_scale(Vec3 s) { assign(local_scale_, s); }
    Vec3 local_euler_angles() const { return to_euler_degrees(local_rotation_); }
    void set_local_euler_angles(Vec3 degrees) { assign(local_rotation_, euler_degrees(degrees)); }

    // Change stamps. Every change of a transform's local values or parent takes a fresh stamp
    // from one increasing counter (per thread), so the world pose of a transform is unchanged
    // since a moment where world_stamp() returned s as long as it still returns s. Caches of
    // world-space values (the physics colliders) keep the stamp they were made at.
    // The newest stamp of this thread's transforms: while it holds, no transform changed.
    static std::uint64_t latest_stamp() { return stamp_counter(); }
    std::uint64_t local_stamp() const { return stamp_; }
    std::uint64_t world_stamp() const {
        std::uint64_t s = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
        return s;
    }

    // World values.
    Vec3 position() const;
    void set_position(Vec3 world);
    Quat rotation() const;
    void set_rotation(Quat world);
    Vec3 euler_angles() const { return to_euler_degrees(rotation()); }
    void set_euler_angles(Vec3 degrees) { set_rotation(euler_degrees(degrees)); }
    // Product of the scales along the chain (exact without rotated non-uniform scale).
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 local_to_world() const;
    Mat4 world_to_local() const { return glm::inverse(local_to_world()); }
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return glm::inverse(rotation()) * world; }
    // Turns the forward axis toward a world point.
    void look_at(Vec3 world_target, Vec3 up = Vec3(0, 1, 0));

    // Hierarchy. With keep_world true the world pose is preserved across the change.
    Transform* parent() const { return parent_; }
    void set_parent(Transform* parent, bool keep_world = true);
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Direct child by name, or null.
    Transform* find(std::string_view name) const;
    bool is_child_of(const Transform& other) const;

  private:
    friend class Scene;
    friend class GameObject;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_ = identity_rotation();
    Vec3 local_scale_{1.0f};
    void touch() { stamp_ = ++stamp_counter(); }
    template <class V>
    void assign(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        touch();
    }
    static std::uint64_t& stamp_counter();
    std::uint64_t stamp_ = ++stamp_counter();
    mutable std::uint64_t world_cache_stamp_ = 0;
    mutable Mat4 world_cache_{1.0f};
    mutable std::uint64_t rotation_cache_stamp_ = 0;
    mutable Quat rotation_cache_ = identity_rotation();
};

}  // namespace eng
