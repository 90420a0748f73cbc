#pragma once
// A virtual camera: a pose the main camera can take, kept by its own object. Each late frame the
// camera brain asks the live one to update: with a follow target its position becomes the
// target's position plus `follow_offset` (world axes); with a look-at target it turns to face
// that target's position plus `target_offset`. A target that is unassigned or destroyed leaves
// that part of the pose where it was, so a lost target holds the last pose.
//
// The brain shows the camera with the highest priority; among equals, the one whose priority
// was given last (set_priority or becoming enabled counts). Cameras take part while enabled and
// active, through the world's VirtualCameraRegistry service.
#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace eng {

class Transform;
class VirtualCameraRegistry;

// What a camera shows: where it stands, where it looks, its vertical field of view and its lens
// shift (see Camera::lens_shift).
struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation = identity_rotation();
    float field_of_view = 60.0f;  // vertical, degrees
    Vec2 lens_shift{0.0f};
};

class VirtualCamera : public Component {
  public:
    Ref<Transform> follow;
    Ref<Transform> look_at;
    Vec3 follow_offset{0.0f};     // world units, from the follow target
    Vec3 target_offset{0.0f};     // world units, from the look-at target
    float field_of_view = 60.0f;  // vertical degrees in (0, 180), unless framing sets it
    // When set, the field of view is chosen each update so that this box fits the screen with
    // `framing_margin` (a fraction of the half-screen) to spare, on any screen shape.
    std::optional<Bounds> framing;
    // When set, the framed box also takes in a box of this size centred on the look-at point
    // (it is the whole box when `framing` is not set): a camera that follows a target keeps it
    // in the picture with what `framing` holds, on any screen and between any bars.
    std::optional<Vec3> framing_target_size;
    float framing_margin = 0.04f;
    // Fractions of the screen's height at its top and bottom that the framed box keeps clear of
    // (an interface's bars); with either above 0 the lens shifts to centre the box in what is
    // left between them.
    float framing_top = 0.0f;
    float framing_bottom = 0.0f;
    // The same at the screen's left and right (fractions of its width): the lens also shifts
    // sideways to centre the box between them.
    float framing_left = 0.0f;
    float framing_right = 0.0f;

    int priority() const { return priority_; }
    void set_priority(int p);
    // Which of two equal priorities was given later: the larger.
    std::uint64_t priority_order() const { return order_; }

    // Moves this camera's object onto its targets (see above) for a screen of `aspect`
    // (width / height) and returns the pose.
    CameraPose update_pose(float aspect);
    // The pose as last updated (or as placed), without moving.
    CameraPose pose() const;

    void on_enable() override;
    void on_disable() override;

  private:
    VirtualCameraRegistry* registry() const;
    Vec2 lens_shift_{0.0f};
    int priority_ = 10;
    std::uint64_t order_ = 0;
};

}  // namespace eng
