#pragma once
// The scene face of NavAgent: moves its object along navigation paths every frame. The agent
// owns the object's position while it drives; moving the object from outside (placing a car)
// warps the agent there before its next step.
#include <cstdint>

#include "engine/nav/nav_agent.h"
#include "engine/scene/component.h"

namespace eng {

class NavMeshAgent : public Component {
  public:
    NavMeshAgent() = default;
    explicit NavMeshAgent(const NavAgentParams& params) { agent_.params = params; }

    NavAgentParams& params() { return agent_.params; }
    const NavAgentParams& params() const { return agent_.params; }
    // Turn the object toward its motion (true) or leave its rotation alone.
    bool update_rotation = true;

    // Paths from the object's position; see NavAgent. Needs the world's NavSystem service.
    bool set_destination(Vec3 target);
    Vec3 destination() const { return agent_.destination(); }
    bool calculate_path(Vec3 target, NavPath& path);
    void reset_path() { agent_.reset_path(); }
    bool has_path() const { return agent_.has_path(); }
    NavPathStatus path_status() const { return agent_.path_status(); }
    const NavPath& path() const { return agent_.path(); }
    // +inf while there is no path, else the distance along it to its end.
    float remaining_distance() const { return agent_.remaining_distance(); }
    bool at_stopping_point() const { return agent_.at_stopping_point(); }
    Vec3 velocity() const { return agent_.velocity(); }

    void on_enable() override;
    void on_frame() override;
    void on_disable() override;

  private:
    void sync_from_transform();

    NavAgent agent_;
    Vec3 written_{0.0f};  // the position this component last gave the object
    bool placed_ = false;
    // The object's world stamp when its position was last compared with written_ (0: compare
    // at the next sync); while it holds, the object has not moved since.
    std::uint64_t checked_stamp_ = 0;
    std::uint64_t latest_seen_ = 0;  // Transform::latest_stamp() at that comparison
    // The services' version when the navigation service was last looked up.
    std::uint64_t services_version_ = 0;
    bool looked_up_ = false;
};

}  // namespace eng
