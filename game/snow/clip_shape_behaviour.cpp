/*
 * Moves a clip shape from its opening circle to sweeping by means of a timed routine, and checks
 * the settings its outline is built from. The phase set here is what UpdateTouch acts on each
 * frame.
 */
#include "game/snow/clip_shape_behaviour.h"

#include <cmath>

#include "engine/scene/scene.h"

namespace game {

void ClipShapeBehaviour::on_create() {
    if (eng::Camera* camera = eng::Camera::find_main(scene())) {
        mainCamera = camera;
        cameraZPos = camera->transform().position().z;
    }
}

void ClipShapeBehaviour::StartClip() {
    start_routine(StartSequence());
}

eng::Routine ClipShapeBehaviour::StartSequence() {
    clipPhase = ClipPhase::Begin;
    co_await eng::wait_seconds(0.1f);
    clipPhase = ClipPhase::Moving;
}

eng::Result<void> ClipShapeBehaviour::Validate(std::int32_t segments, float diameter) {
    if (segments < 3) return eng::Error{"", "segmentCount", "at least 3 points on the circle"};
    if (segments > 1024) return eng::Error{"", "segmentCount", "at most 1024 points on the circle"};
    // The isfinite test is needed for NaN, which the comparison with 0 alone would let through.
    if (!std::isfinite(diameter) || diameter <= 0.0f)
        return eng::Error{"", "diameter", "a finite diameter above 0"};
    return {};
}

}  // namespace game
