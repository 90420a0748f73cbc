#pragma once
// An agent that walks a navigation path: the motion model behind the NavMeshAgent component,
// free of the scene so it can be driven and tested on its own.
//
// The path is computed when a destination is set (from the agent's position over the added
// meshes) and kept as corner points, so a later mesh swap never leaves it dangling. Each step
// accelerates toward `speed`, brakes so as to stop `stopping_distance` short of the path's end,
// never overshoots a corner, and turns the facing toward the motion at `angular_speed`.
#include <cstdint>
#include <limits>

#include "engine/core/math.h"
#include "engine/nav/nav_types.h"

namespace eng {

class NavSystem;

struct NavAgentParams {
    int agent_type = 0;
    float speed = 3.5f;              // units/s, top speed
    float acceleration = 8.0f;       // units/s², also the braking rate; 0 or less: instant speed
    float angular_speed = 120.0f;    // degrees/s the facing turns
    float stopping_distance = 0.0f;  // stops this far (along the path) before its end
    float radius = 0.5f;             // body radius (the mesh's clearance comes from its agent type)
    float height = 2.0f;
    std::uint32_t area_mask = kNavAllAreas;
};

class NavAgent {
  public:
    NavAgent() = default;
    explicit NavAgent(const NavSystem* nav) : nav_(nav) {}

    void set_system(const NavSystem* nav) { nav_ = nav; }
    NavAgentParams params;

    Vec3 position() const { return position_; }
    // Moves the agent at once and forgets its speed; the path, if any, is kept.
    void warp(Vec3 p);
    Quat rotation() const { return rotation_; }
    void set_rotation(Quat q) { rotation_ = q; }
    Vec3 velocity() const { return velocity_; }

    // Paths from the current position to target and follows it. Returns whether a path
    // (complete or partial) exists; without one the agent stands and has no path.
    bool set_destination(Vec3 target);
    Vec3 destination() const { return destination_; }
    void reset_path();
    bool has_path() const { return has_path_; }
    const NavPath& path() const { return path_; }
    NavPathStatus path_status() const { return has_path_ ? path_.status : NavPathStatus::Invalid; }

    // Computes a path from the agent's position to target into `path` without following it.
    // True when a complete or partial path was found.
    bool calculate_path(Vec3 target, NavPath& path) const;

    // Distance along the path from the agent to the path's end; +inf while there is no path.
    float remaining_distance() const;
    // Within kStopTolerance of the point `stopping_distance` short of the path's end, where the
    // agent brakes to rest; false while there is no path.
    bool at_stopping_point() const;
    static constexpr float kStopTolerance = 1e-4f;

    // Advances the agent by dt seconds.
    void step(float dt);

  private:
    void advance(float distance);
    void turn_toward(Vec3 direction, float dt);

    const NavSystem* nav_ = nullptr;
    NavPath path_;
    std::size_t next_corner_ = 0;
    bool has_path_ = false;
    Vec3 position_{0.0f};
    Vec3 destination_{0.0f};
    Vec3 velocity_{0.0f};
    Quat rotation_ = identity_rotation();
    float speed_now_ = 0.0f;
};

}  // namespace eng
