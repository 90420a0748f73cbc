#pragma once
// PhysicsWorld: rigid bodies on the ground plane over Box2D 2.4, plus ray casts in 3D.
//
// World (x, z) is Box2D's (x, y); world y is each body's elevation, which the solver never
// changes. Yaw turns about +y, so Box2D's angle is the yaw negated (in radians).
//
// step() runs one solver step and then a zero-length step, so that the touch state the step
// reports is that of the poses the step produced; the contacts it saw are coalesced per collider
// pair into contact_events() (valid until the next step). No callback runs inside the solver.
//
// Limits from Box2D: a body moves at most 2 units per step (b2_maxTranslation), so speed is
// capped at 2 / dt (100 units/s at the 0.02 s fixed step): the solver scales faster velocities
// down to that. It turns at most 90 degrees per step. Restitution does not apply below an approach
// speed of 1 unit/s. Contacts need at least one dynamic body: kinematic and static bodies do not
// report touching each other, nor triggers among themselves.
//
// Nothing here allocates per step once the event buffers have grown to the scene's needs.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/prism_ray.h"

class b2World;
class b2Body;
class b2Fixture;

namespace eng {

class PhysicsWorld {
  public:
    static constexpr float kMaxTranslationPerStep = 2.0f;  // Box2D's b2_maxTranslation
    static constexpr std::uint32_t kLayerCount = 32;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The highest speed a body keeps with steps of dt seconds.
    static float max_speed(float dt) { return kMaxTranslationPerStep / dt; }
    // Gravity for code that models vertical motion itself (a throw's arc); the planar solver has
    // no vertical axis and applies none.
    Vec3 gravity() const { return {0.0f, -9.81f, 0.0f}; }

    // --- Bodies ---
    BodyId create_body(const BodyDef& def);
    // Also removes the body's colliders.
    void destroy_body(BodyId id);
    bool contains(BodyId id) const;
    std::uintptr_t body_user_data(BodyId id) const;

    BodyType body_type(BodyId id) const;
    void set_body_type(BodyId id, BodyType type);
    Vec3 position(BodyId id) const;  // y is the elevation
    float yaw(BodyId id) const;      // degrees, not wrapped
    // Moves the body at once (no sweep). A moved dynamic body wakes.
    void set_pose(BodyId id, Vec3 position, float yaw_degrees);
    Vec3 velocity(BodyId id) const;  // y is 0
    void set_velocity(BodyId id, Vec3 velocity);
    float angular_velocity(BodyId id) const;  // degrees/s about +y
    void set_angular_velocity(BodyId id,
                              float degrees_per_second);  // ignored while rotation is frozen
    float mass(BodyId id) const;
    void set_mass(BodyId id, float mass);
    float linear_damping(BodyId id) const;
    void set_linear_damping(BodyId id, float damping);
    float angular_damping(BodyId id) const;
    void set_angular_damping(BodyId id, float damping);
    bool freeze_rotation(BodyId id) const;
    void set_freeze_rotation(BodyId id, bool freeze);
    bool is_sleeping(BodyId id) const;
    void wake_up(BodyId id);

    // --- Colliders ---
    // A prism on a body (shape Box, Circle or Capsule). A null result for a Mesh shape.
    ColliderId add_collider(BodyId body, const ColliderDef& def);
    // A mesh collider from mesh's triangles placed by to_world. Triangles with an index outside
    // the mesh are left out.
    ColliderId add_mesh_collider(const Mesh& mesh, const Mat4& to_world,
                                 const MeshColliderDef& def);
    // Replaces a mesh collider's triangles.
    void set_mesh(ColliderId id, const Mesh& mesh, const Mat4& to_world);
    // Gives a prism collider a new shape, or moves it to another body, keeping its handle. Touches
    // that go on across the change report nothing (no exit, no second enter).
    void set_collider(ColliderId id, BodyId body, const ColliderDef& def);
    void remove_collider(ColliderId id);
    bool contains(ColliderId id) const;
    BodyId body_of(ColliderId id) const;  // null for mesh colliders
    std::uintptr_t collider_user_data(ColliderId id) const;
    const ColliderDef& collider_def(ColliderId id) const;  // shape Mesh for mesh colliders
    void set_layer(ColliderId id, std::uint32_t layer);
    void set_material(ColliderId id, PhysicsMaterial material);
    // World height range of a collider: its range above its body's elevation (mesh: its bounds).
    HeightRange height_range(ColliderId id) const;

    // --- Layers: which layers' colliders touch each other (symmetric; all pairs by default).
    // Ray casts use their own mask and ignore this.
    void set_layers_collide(std::uint32_t a, std::uint32_t b, bool collide);
    bool layers_collide(std::uint32_t a, std::uint32_t b) const;

    // --- Simulation ---
    void step(float dt);
    std::span<const ContactEvent> contact_events() const { return events_; }

    // The nearest collider on a layer of layer_mask that the ray enters within max_distance.
    // direction need not be unit length; a zero or non-finite ray hits nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                      std::uint32_t layer_mask,
                                      TriggerQuery triggers = TriggerQuery::Include) const;

  private:
    struct BodyRecord;
    struct ColliderRecord;
    class Contacts;
    friend class Contacts;

    BodyRecord* body_record(BodyId id);
    const BodyRecord* body_record(BodyId id) const;
    ColliderRecord* collider_record(ColliderId id);
    const ColliderRecord* collider_record(ColliderId id) const;
    ColliderId make_collider_slot();
    void create_fixtures(ColliderRecord& c, BodyRecord& b, std::uint32_t index);
    void apply_mass(BodyRecord& b);
    void refilter(BodyRecord& b);
    void wake_overlapping(const ColliderRecord& c);
    void free_collider(std::uint32_t index);
    bool at_rest();
    HeightRange collider_height(const ColliderRecord& c) const;
    std::optional<RayEntry> ray_enter_collider(const ColliderRecord& c, const Ray& ray,
                                               float max_distance) const;

    std::vector<BodyRecord> bodies_;
    std::vector<ColliderRecord> colliders_;
    std::vector<std::uint32_t> free_bodies_, free_colliders_;
    std::uint32_t layer_matrix_[kLayerCount];
    std::vector<ContactEvent> events_;
    // Declared before world_ so that the world, which refers to it, goes first.
    std::unique_ptr<Contacts> contacts_;
    std::unique_ptr<b2World> world_;
    // Whether anything may have changed the world since the last step, and that step's length.
    bool changed_ = true;
    float stepped_dt_ = 0.0f;
    // The bodies that are not static (collected again after bodies come, go or change type).
    std::vector<b2Body*> moving_;
    bool moving_stale_ = true;
};

}  // namespace eng
