#pragma once
// The scene side shared by the robot's and the toll booth's clip shapes: the start sequence
// (Begin, then Moving 0.1 s of game time later), StopClip, and one UpdateTouch every frame.
#include "engine/core/result.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "game/snow/clip_shape.h"

namespace game {

class ClipShapeBehaviour : public eng::Behaviour, public ClipShape {
  public:
    eng::Ref<eng::Camera> mainCamera;  // kept at creation, not used further
    float cameraZPos = 0.0f;

    // Begin at once, Moving after 0.1 s of scaled time. A later StopClip does not cancel the
    // wait, so the shape may still end in Moving; a new StartClip starts the sequence again.
    void StartClip();
    void StopClip() { clipPhase = ClipPhase::Stop; }

    // The settings a shape needs to produce finite geometry (checked when a level is loaded).
    static eng::Result<void> Validate(std::int32_t segmentCount, float diameter);

    void on_create() override;
    void on_frame() override { UpdateTouch(); }

  private:
    eng::Routine StartSequence();
};

}  // namespace game
