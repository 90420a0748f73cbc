#pragma once
// PhysicsSystem: the scene's side of physics. It owns the PhysicsWorld, keeps the Rigidbody and
// Collider components of the world's scene in it, and is the frame loop's physics stepper:
//
//   simulate(dt):     drop what was disabled or destroyed; bodies and static colliders take their
//                     objects' poses where game code moved them; shapes follow their settings,
//                     scale and layer; one solver step; moving bodies' objects take the new poses.
//   deliver_contacts: for each touch change of the step, in order, both colliders' objects hear
//                     it (and the object of the Rigidbody a collider moves with, if another):
//                     on_trigger_enter/exit(other collider) when either is a trigger, else
//                     on_collision_enter / on_collision_exit(Collision), and
//                     on_collision_stay every later step while a pair stays in touch. Only
//                     active, enabled components hear, and
//                     delivery stops for a pair as soon as either collider is gone.
//
// Construct it after the World and destroy it before: it registers itself as the world's physics
// stepper and as a service (world.services().get<PhysicsSystem>()), and unregisters on the way out.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/time/services.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;
class World;
struct ContactEvent;

class PhysicsSystem final : public PhysicsStepper {
  public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    PhysicsWorld& physics() { return physics_; }
    const PhysicsWorld& physics() const { return physics_; }
    Vec3 gravity() const { return physics_.gravity(); }
    // Which object layers (0..31) touch each other; all pairs by default.
    void set_layers_collide(int a, int b, bool collide) {
        physics_.set_layers_collide(std::uint32_t(a), std::uint32_t(b), collide);
    }
    bool layers_collide(int a, int b) const {
        return physics_.layers_collide(std::uint32_t(a), std::uint32_t(b));
    }

    struct Hit {
        Collider* collider = nullptr;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};
        float distance = 0.0f;
        Vec2 texture_coord{0.0f};  // mesh colliders; zero for prisms
    };
    // The nearest collider on layer_mask's layers along the ray, with the scene's current poses.
    std::optional<Hit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                               std::uint32_t layer_mask = PhysicsWorld::kAllLayers,
                               TriggerQuery triggers = TriggerQuery::Include);

    void simulate(float fixed_delta) override;
    void deliver_contacts() override;

    // Called by the components as they enter and leave the world.
    void attach(Rigidbody& body);
    void detach(Rigidbody& body);
    void attach(Collider& collider);
    void detach(Collider& collider);

  private:
    void sync_in();
    void sync_out();
    void sync_collider(Collider& c);
    void sync_mesh(Collider& c);
    Rigidbody* rigidbody_for(const Collider& c) const;
    BodyId place(Collider& c, Rigidbody* rb, BodyId& retired);
    ColliderDef def_for(const Collider& c, const Transform& frame) const;
    void rebind_colliders();
    Collider* live(ColliderId id) const;
    void notify(ColliderId receiver, ColliderId other, const ContactEvent& e, bool receiver_is_a);
    static bool SamePair(const ContactEvent& x, const ContactEvent& y) {
        return (x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a);
    }

    World& world_;
    PhysicsWorld physics_;
    std::vector<Rigidbody*> bodies_;  // by slot; null where free
    std::vector<Collider*> colliders_;
    std::vector<Collider*> mesh_colliders_;  // those of colliders_ that are mesh colliders
    std::vector<int> free_body_slots_, free_collider_slots_;
    // What every collider's world description is made of, as it stood after the last sync_in:
    // while these hold, no transform, collider setting, layer, activity, enabled flag or
    // component changed, and only the mesh colliders' meshes can have.
    struct SyncMarks {
        std::uint64_t transforms = 0, lookups = 0, colliders = 0;
        bool operator==(const SyncMarks&) const = default;
    };
    static SyncMarks Marks();
    SyncMarks synced_{};
    bool synced_valid_ = false;
    // Collision pairs in touch (kind CollisionStay, the contact of their first step), and this
    // step's stayers; both keep their storage from step to step.
    std::vector<ContactEvent> touching_, stay_;
};

}  // namespace eng
