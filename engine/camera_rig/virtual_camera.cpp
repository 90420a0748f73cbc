/*
 * Keeps one virtual camera's pose up to date and its place in the world's registry. Enabling
 * registers it and disabling removes it, both doing nothing when the world has no registry.
 * update_pose works in a fixed order, position, then rotation, then field of view and lens shift,
 * because each step reads the results of those before it.
 */
#include "engine/camera_rig/virtual_camera.h"

#include <glm/geometric.hpp>

#include "engine/camera_rig/framing.h"
#include "engine/camera_rig/virtual_camera_registry.h"
#include "engine/scene/transform.h"
#include "engine/world/world.h"

namespace eng {

VirtualCameraRegistry* VirtualCamera::registry() const {
    return world().services().get<VirtualCameraRegistry>();
}

void VirtualCamera::set_priority(int p) {
    priority_ = p;
    // A new order is drawn even if the priority is unchanged, so setting the same value again wins
    // ties against equal cameras.
    if (VirtualCameraRegistry* r = registry()) order_ = r->next_order();
}

void VirtualCamera::on_enable() {
    if (VirtualCameraRegistry* r = registry()) {
        order_ = r->next_order();
        r->add(this);
    }
}

void VirtualCamera::on_disable() {
    if (VirtualCameraRegistry* r = registry()) r->remove(this);
}

CameraPose VirtualCamera::update_pose(float aspect) {
    Transform& self = transform();
    if (Transform* f = follow.get()) self.set_position(f->position() + follow_offset);
    if (Transform* t = look_at.get()) {
        const Vec3 to = t->position() + target_offset - self.position();
        // Standing on the target leaves no direction to face: keep the last one.
        if (glm::dot(to, to) > 1e-10f) self.set_rotation(look_rotation(to));
    }
    // Cleared on each update, so a shift does not linger after the clear edges or the framing are
    // removed.
    lens_shift_ = Vec2(0.0f);
    std::optional<Bounds> box = framing;
    if (const Transform* t = look_at.get(); t && framing_target_size) {
        const Bounds around{t->position() + target_offset, *framing_target_size};
        if (box) {
            const Vec3 lo = glm::min(box->min(), around.min()),
                       hi = glm::max(box->max(), around.max());
            // Bounds takes a centre and a size: sides at -2 and 6 give centre 2 and size 8.
            box = Bounds{(lo + hi) * 0.5f, hi - lo};
        } else {
            box = around;
        }
    }
    if (box && (framing_top > 0.0f || framing_bottom > 0.0f || framing_left > 0.0f ||
                framing_right > 0.0f)) {
        // The current field_of_view goes in as the fallback, so when nothing can be framed the
        // last value stays. The fitted value overwrites the field, and a value set by hand does
        // not come back when framing is removed.
        const FramedView v = fit_view(
            self.position(), self.rotation(), *box, aspect, framing_margin,
            ClearEdges{framing_top, framing_bottom, framing_left, framing_right}, field_of_view);
        field_of_view = v.field_of_view;
        lens_shift_ = {v.lens_shift_x, v.lens_shift_y};
    } else if (box) {
        // With no edges to keep clear, the view axis stays at the screen's centre and the lens
        // shift remains 0.
        field_of_view = fit_vertical_fov(self.position(), self.rotation(), *box, aspect,
                                         framing_margin, field_of_view);
    }
    return pose();
}

CameraPose VirtualCamera::pose() const {
    const Transform& self = transform();
    return {self.position(), self.rotation(), field_of_view, lens_shift_};
}

}  // namespace eng
