/*
 * Chooses what the main camera shows. Each late frame it asks the registry for the best virtual
 * camera, starts, continues or ends a blend if the choice changed, and computes the pose in
 * current_. That pose is then written to the rig's transform and the Camera. Because current_
 * persists between frames, it serves both as the held pose when nothing is live and as the
 * starting point of the next blend.
 */
#include "engine/camera_rig/camera_brain.h"

#include <algorithm>

#include "engine/camera_rig/virtual_camera_registry.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/world/world.h"

namespace eng {

namespace {
float ease_in_out(float t) {
    return t * t * (3.0f - 2.0f * t);
}

CameraPose mix(const CameraPose& a, const CameraPose& b, float t) {
    return {a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t),
            lerp(a.field_of_view, b.field_of_view, t),
            a.lens_shift + (b.lens_shift - a.lens_shift) * t};
}
}  // namespace

Camera* CameraBrain::camera() {
    if (!camera_) camera_ = game_object().get_component_in_children<Camera>();
    return camera_.get();
}

// Takes the pose as placed in the scene, so that applying current_ before any camera goes live
// leaves the rig where it was.
void CameraBrain::on_start() {
    current_.position = transform().position();
    current_.rotation = transform().rotation();
    if (Camera* c = camera()) {
        current_.field_of_view = c->field_of_view;
        current_.lens_shift = c->lens_shift;
    }
}

void CameraBrain::on_late_frame() {
    auto* registry = world().services().get<VirtualCameraRegistry>();
    VirtualCamera* best = registry ? registry->best() : nullptr;
    if (best != live_.get()) {
        const bool from_camera = live_.assigned();
        // Mid-blend the picture is a mix that no single camera holds, so there is no start camera
        // to keep updating and from_ stays frozen at the blended pose.
        from_camera_ = blending_ ? nullptr : live_.get();
        live_ = best;
        // Requiring a positive time here also keeps duration_ from being 0 in the division below.
        if (best && from_camera && blend_seconds > 0.0f) {
            from_ = current_;
            elapsed_ = 0.0f;
            duration_ = blend_seconds;
            if (!blending_) {
                blending_ = true;
                on_blend_started.raise();
            }
        } else if (blending_) {
            // A cut, or losing the last live camera, ends a running blend at once, so listeners
            // still get the finish that matches their start.
            blending_ = false;
            on_blend_finished.raise();
        }
        if (!best) live_.reset();
    }
    if (VirtualCamera* live = live_.get()) {
        Camera* c = camera();
        const float aspect = c ? c->aspect() : 1.0f;
        const CameraPose target = live->update_pose(aspect);
        if (blending_) {
            // If the start camera is gone or disabled, from_ keeps the last pose it gave.
            if (VirtualCamera* from = from_camera_.get(); from && from->is_active_and_enabled())
                from_ = from->update_pose(aspect);
            elapsed_ += world().time().delta;
            const float t = std::min(1.0f, elapsed_ / duration_);
            // For example, a quarter of the way through, t = 0.25 eases to about 0.156.
            current_ = mix(from_, target, ease_in_out(t));
            if (t >= 1.0f) {
                blending_ = false;
                on_blend_finished.raise();
            }
        } else {
            current_ = target;
        }
    }
    apply();
}

void CameraBrain::apply() {
    transform().set_position(current_.position);
    transform().set_rotation(current_.rotation);
    if (Camera* c = camera()) {
        c->field_of_view = current_.field_of_view;
        c->lens_shift = current_.lens_shift;
    }
}

}  // namespace eng
