#pragma once
// The camera brain: sits on the main camera's rig object and, each late frame, poses that object
// (and the field of view of the eng::Camera at or under it) from the live virtual camera.
//
// The live camera is the registry's best (highest priority; ties to the one given its priority
// last). When it changes from one camera to another the brain blends position, rotation and field
// of view over `blend_seconds` of scaled time with an ease in-out curve, from the camera it was
// showing, which keeps updating for the screen as it is (so a resize mid-blend is followed at
// once at both ends); a change in mid-blend starts from the blended pose as it stood. A blend
// time of 0 cuts. The first camera to go live is cut to. With no live camera the pose holds; at
// a time scale of 0 a blend holds where it is.
#include "engine/camera_rig/virtual_camera.h"
#include "engine/scene/component.h"
#include "engine/shared/delegate.h"

namespace eng {

class Camera;

class CameraBrain : public Component {
  public:
    float blend_seconds = 1.0f;  // scaled seconds, >= 0; 0 cuts

    // Raised when the brain starts blending while it was not, and when it stops (a change in
    // mid-blend continues the same blending spell).
    Delegate<> on_blend_started;
    Delegate<> on_blend_finished;

    VirtualCamera* live_camera() const { return live_.get(); }
    bool is_blending() const { return blending_; }
    // The pose shown after the last late frame.
    const CameraPose& pose() const { return current_; }

    void on_start() override;
    void on_late_frame() override;

  private:
    Camera* camera();
    void apply();

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_camera_;  // the blend's start while it is a camera, not a mix
    Ref<Camera> camera_;
    CameraPose from_, current_;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
    bool blending_ = false;
};

}  // namespace eng
