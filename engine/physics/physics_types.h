#pragma once
// Plain data shared by the physics world and its users: handles, definitions, query results and
// contact events. Units: world units (about a metre), seconds, kilograms; angles in degrees.
//
// The simulation is planar: bodies move on the ground plane (world x, z) and never leave their
// elevation (world y). Colliders are vertical prisms: a planar shape extruded over a height range.
#include <cstdint>

#include "engine/core/math.h"

namespace eng {

// Handles into a PhysicsWorld. A handle names its body or collider until that is removed; after
// that the world reports it absent, even when the slot has been reused. A default handle is null.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 only for the null handle
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
};

enum class BodyType : std::uint8_t {
    Static,     // never moves by itself; moved only by set_pose
    Kinematic,  // moves with the velocity it is given, pushes dynamic bodies, is never pushed
    Dynamic,    // moved by the solver
};

struct BodyDef {
    BodyType type = BodyType::Static;
    Vec3 position{0.0f};            // world units; y is the body's elevation, never simulated
    float yaw = 0.0f;               // degrees about +y
    Vec3 velocity{0.0f};            // units/s; y is ignored
    float angular_velocity = 0.0f;  // degrees/s about +y
    float mass = 1.0f;              // kg, > 0; dynamic bodies only
    float linear_damping = 0.0f;    // 1/s, >= 0: v *= 1 / (1 + dt * damping) each step
    float angular_damping = 0.05f;  // 1/s, >= 0
    bool freeze_rotation = false;   // the solver never turns the body
    bool allow_sleep = true;
    std::uintptr_t user_data = 0;  // returned untouched by body_user_data()
};

struct PhysicsMaterial {
    float friction = 0.6f;  // >= 0; pairs use sqrt(a * b)
    float restitution =
        0.0f;  // 0..1; pairs use the larger; ignored below an approach speed of 1 unit/s
};

enum class ColliderShape : std::uint8_t {
    Box,      // rectangle of size.x by size.y (local x by local z)
    Circle,   // disc of radius: a vertical cylinder
    Capsule,  // stadium lying along local z: length end to end (caps included), radius
    Mesh,     // triangles for ray casts only (ground surfaces); see add_mesh_collider
};

// A prism collider on a body. Shape coordinates are in the body's frame on the ground plane:
// (x, z) of the body's local axes, yaw about +y.
struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    Vec2 center{0.0f};        // (x, z) offset in the body's frame
    float yaw = 0.0f;         // degrees, relative to the body
    Vec2 size{1.0f, 1.0f};    // box: full extent along local x and local z, > 0
    float radius = 0.5f;      // circle and capsule, > 0
    float length = 2.0f;      // capsule: end to end, clamped up to 2 * radius
    float y_min = 0.0f;       // height range above the body's elevation, y_min <= y_max;
    float y_max = 1.0f;       // colliders whose world height ranges do not meet never touch
    bool is_trigger = false;  // reports enter/exit, never pushes
    PhysicsMaterial material;
    std::uint32_t layer = 0;  // 0..31, see PhysicsWorld::set_layers_collide
    std::uintptr_t user_data = 0;
};

// A mesh collider: world-space triangles that only ray casts see (no solver shape).
struct MeshColliderDef {
    bool is_trigger = false;  // lets ray casts that ignore triggers skip it
    std::uint32_t layer = 0;
    std::uintptr_t user_data = 0;
};

enum class TriggerQuery : std::uint8_t { Include, Ignore };

struct RaycastHit {
    ColliderId collider;
    std::uintptr_t user_data = 0;  // the collider's
    Vec3 point{0.0f};              // world position of the hit
    Vec3 normal{0.0f};             // unit surface normal, facing the ray
    float distance = 0.0f;         // from the ray's origin along its direction
    Vec2 texture_coord{0.0f};  // mesh colliders: interpolated uv (zero without uv); prisms: zero
};

// CollisionStay is never in a step's events: the system derives it from the pairs in touch.
enum class ContactKind : std::uint8_t {
    TriggerEnter,
    TriggerExit,
    CollisionEnter,
    CollisionExit,
    CollisionStay
};

// One change of touch between two colliders during a step. At most one enter per pair and step;
// a collider with several solver shapes (a capsule) still counts as one.
struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;
    ColliderId a, b;
    // Collision enter only:
    Vec3 point{0.0f};              // mean contact point; y is the middle of the shared height range
    Vec3 normal{0.0f};             // unit, on the ground plane, pointing from a toward b
    Vec3 relative_velocity{0.0f};  // velocity of b minus that of a at the point, before the impact
};

}  // namespace eng
