#pragma once
// Collider: the base of the components that give an object a shape in the physics world. A
// collider moves with the nearest enabled Rigidbody on its object or an ancestor; without one it
// is a static body of its own at its object's pose. Its layer is its object's layer.
//
// A collider is in the world while it is enabled and its object active; a disabled, deactivated
// or destroyed one is taken out at once and reports nothing more (no exit events either, and
// touches it had are forgotten: it enters afresh when it comes back).
//
// Prism shapes (box, circle, capsule) are given in the object's local space and follow its scale:
// the planar extents take the x and z scale, the height the y scale. A shape under a rotated
// object keeps the yaw; tilts about x or z are ignored (the shapes stay vertical).
#include <optional>

#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

namespace eng {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
  public:
    bool is_trigger() const { return is_trigger_; }
    void set_is_trigger(bool on) {
        is_trigger_ = on;
        changed();
    }
    PhysicsMaterial material() const { return material_; }
    void set_material(PhysicsMaterial m) {
        material_ = m;
        changed();
    }

    // The body this collider moves with while in the world, or null.
    Rigidbody* attached_rigidbody() const { return rigidbody_; }
    // The collider's handle in the system's PhysicsWorld; null while out of it.
    ColliderId id() const { return id_; }

    void on_enable() override;
    void on_disable() override;

  protected:
    // A vertical prism in the object's local space.
    struct LocalPrism {
        ColliderShape shape = ColliderShape::Box;
        Vec3 center{0.0f};
        Vec2 planar_size{1.0f};  // box: extent along local x and z
        float radius = 0.5f;     // circle and capsule
        float length = 2.0f;     // capsule, end to end
        float height = 1.0f;     // vertical extent, centred on center.y
        bool along_x = false;    // capsule lying along local x rather than z
    };
    // Null for colliders that have no prism (mesh colliders).
    virtual std::optional<LocalPrism> prism() const = 0;
    // Subclasses call this when a shape setting changes; the world picks it up before the next
    // step or ray cast.
    void changed() {
        dirty_ = true;
        ++change_counter();
    }

  private:
    friend class PhysicsSystem;
    // Moves whenever a collider of this thread changes a setting.
    static std::uint64_t& change_counter();
    bool is_trigger_ = false;
    PhysicsMaterial material_;
    // Owned by the physics system while attached.
    PhysicsSystem* system_ = nullptr;
    int slot_ = -1;
    ColliderId id_;
    BodyId own_body_;  // the static body of a collider without a Rigidbody
    Rigidbody* rigidbody_ = nullptr;
    ColliderDef applied_;  // as last given to the world
    Vec3 own_position_{0.0f};
    Quat own_rotation_ = identity_rotation();
    // The world stamp of the object's transform and its layer when last synced: while both
    // hold, the world's description of the collider cannot have changed.
    std::uint64_t synced_stamp_ = 0;
    int synced_layer_ = -1;
    bool is_mesh_ = false;  // a MeshCollider (known at attach)
    bool dirty_ = true;
};

}  // namespace eng
