#pragma once
// Rigidbody: makes its object (and the colliders on it and its descendants that have no nearer
// Rigidbody) a moving body on the ground plane. Before each step the body takes its object's
// world x/z position, elevation and yaw when game code has changed them; after the step the
// object takes the body's position and yaw (its y and any tilt are kept).
//
// Settings can be made at any time; while the component is out of the world (disabled, inactive,
// or before the physics system exists) they are kept and applied when it enters. Units: world
// units, seconds, kilograms, degrees. Speeds above 100 units/s are cut to that by the solver
// (2 units per 0.02 s step): keep launch speeds below it.
#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

namespace eng {

class PhysicsSystem;

class Rigidbody : public Component {
  public:
    Vec3 velocity() const;           // y is 0
    void set_velocity(Vec3 v);       // y is ignored
    float angular_velocity() const;  // degrees/s about +y
    void set_angular_velocity(float degrees_per_second);
    float mass() const { return def_.mass; }
    void set_mass(float kg);  // > 0
    float linear_damping() const { return def_.linear_damping; }
    void set_linear_damping(float d);  // 1/s
    float angular_damping() const { return def_.angular_damping; }
    void set_angular_damping(float d);
    bool freeze_rotation() const { return def_.freeze_rotation; }
    void set_freeze_rotation(bool on);
    bool is_kinematic() const { return def_.type == BodyType::Kinematic; }
    void set_is_kinematic(bool on);
    bool is_sleeping() const;
    void wake_up();

    // The body's handle in the system's PhysicsWorld; null while out of it.
    BodyId id() const { return body_; }

    void on_enable() override;
    void on_disable() override;

  private:
    friend class PhysicsSystem;
    BodyDef def_ = [] {
        BodyDef d;
        d.type = BodyType::Dynamic;
        return d;
    }();
    PhysicsSystem* system_ = nullptr;
    int slot_ = -1;
    BodyId body_;
    Vec3 synced_position_{0.0f};  // the object's pose as last exchanged with the body
    Quat synced_rotation_ = identity_rotation();
    std::uint64_t synced_stamp_ = 0;  // the transform's world stamp at that exchange
    float yaw_before_step_ = 0.0f;
};

}  // namespace eng
