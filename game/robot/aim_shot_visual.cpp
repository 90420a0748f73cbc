/*
 * Shows the player's aim as an arrow whose direction, length and colour follow the aim point and
 * the accumulated force. UpdateVisual switches the indicator on if needed, and on_frame then keeps
 * the detached pivot at the robot while it is active.
 */
#include "game/robot/aim_shot_visual.h"

#include "engine/scene/game_object.h"
#include "game/robot/shovel_bot.h"

namespace game {

void AimShotVisual::on_start() {
    if (OnStartGameplay) {
        OnStartGameplay->add_listener<&AimShotVisual::InitialSetup>(this);
        registered_ = true;
    }
    // Each indicator colours its own copies, never the shared materials.
    arrowMaterial = Arrow->material();
    circleMaterial = Circle->material();
    stretchedArrowMaterial = StretchedArrow->material();
    // Read before detaching: once the pivot has no parent, its local position is a world position,
    // not an offset.
    aimOffset = aimPivot->local_position();
    // From now on the pivot follows the robot's position only, not its rotation.
    aimPivot->set_parent(nullptr, true);
}

void AimShotVisual::on_destroy() {
    if (registered_ && OnStartGameplay)
        OnStartGameplay->remove_listener<&AimShotVisual::InitialSetup>(this);
    registered_ = false;
}

void AimShotVisual::InitialSetup() {
    aimShot->set_active(false);
}

void AimShotVisual::place_pivot() {
    aimPivot->set_position(shovelBot->transform().position() + aimOffset);
}

void AimShotVisual::on_frame() {
    if (aimShot->active_in_hierarchy()) place_pivot();
}

void AimShotVisual::SetAimShotEnabled(bool enabled) {
    aimShot->set_active(enabled);
    // Placed at once, because on_frame skips a hidden indicator and the pivot may still be where
    // the robot last aimed.
    if (enabled) place_pivot();
}

float AimShotVisual::power_fraction() const {
    float max = shovelBot->MaxAccumulatedForce()->get();
    if (!(max > 0.0f)) return 0.0f;  // no maximum: no power, rather than 0 / 0
    return eng::clamp01(shovelBot->CurrentAccumulatedForce() / max);
}

void AimShotVisual::UpdateVisual(eng::Vec3 aimPoint) {
    if (!aimShot->active_in_hierarchy()) SetAimShotEnabled(true);
    aimPivot->set_rotation(eng::look_rotation(aimPoint - transform().position()));
    float r = power_fraction();
    // The joint's z runs from -0.5 at no power through 0.5 at half to 1.5 at full.
    stretchedJoint->set_local_position(eng::Vec3(0.0f, 0.0f, 2.0f * r - 0.5f));
    SetAimColor();
}

void AimShotVisual::SetAimColor() {
    eng::Color c = forceGradient.Evaluate(power_fraction());
    for (const eng::MaterialPtr& m : {arrowMaterial, circleMaterial, stretchedArrowMaterial})
        if (m) m->set_color(kTintProperty, c);
}

}  // namespace game
