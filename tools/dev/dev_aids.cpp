/*
 * Runs small scene aids from the engine's create, start and frame callbacks. They read build, time
 * and input state through the world or static build queries. Text leaves through optional sinks,
 * skipped when unset, and a quit request leaves through a delegate.
 */
#include "tools/dev/dev_aids.h"

#include <cmath>

#include "engine/core/build_info.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace game {

std::string ShowSystemInfo::Text(const eng::BuildInfo& build) {
    return build.graphics_device + "-" + eng::BuildInfo::operating_system();
}

void ShowSystemInfo::on_start() {
    if (label) label(Text(world().build_info()));
}

void WebCamController::on_start() {
    if (eng::BuildInfo::camera_count() == 0) {
        if (logText) logText("No camera detected");
        camAvailable = false;
        return;  // there is no feed to start
    }
}

void WebCamController::on_frame() {
    const eng::Input* input = world().services().get<eng::Input>();
    if (input && input->key_down(eng::Key::Escape)) quitRequested.raise();
}

// Toggles the x and z pair between (0, 1) and (1, -1), so a second call restores it. Read as
// offset and scale, u = 0.25 becomes 1 - 0.25 = 0.75.
void WebCamController::FlipHorizontal() {
    if (uv_m.x == 0.0f) {
        uv_m.x = 1.0f;
        uv_m.z = -1.0f;
    } else {
        uv_m.x = 0.0f;
        uv_m.z = 1.0f;
    }
}

void WebCamController::FlipVertical() {
    if (uv_m.y == 0.0f) {
        uv_m.y = 1.0f;
        uv_m.w = -1.0f;
    } else {
        uv_m.y = 0.0f;
        uv_m.w = 1.0f;
    }
}

void DevCameraRotator::on_frame() {
    eng::Transform& t = transform();
    // Multiplying on the left turns about the world's axis even when the object is tilted; a 0.5 s
    // frame adds 60 degrees.
    t.set_rotation(eng::angle_axis(120.0f * world().time().delta, {0, 1, 0}) * t.rotation());
}

void GCManualControl::on_frame() {
    if (collectInterval == 0) return;  // a modulo by zero has no multiple to wait for
    // Time zero also counts as a multiple.
    if (std::fmod(world().time().time, static_cast<float>(collectInterval)) == 0.0f) ++requests;
}

void DestroyOnReleaseBuild::on_create() {
    if (!world().build_info().development()) scene().destroy(game_object());
}

void BoxColliderGizmo::on_create() {
    if (!boxCollider) boxCollider = game_object().get_component<eng::BoxCollider>();
}

void RangeGizmo::on_create() {
    // Destroys this component only, not its object.
    scene().destroy(*this);
}

}  // namespace game
