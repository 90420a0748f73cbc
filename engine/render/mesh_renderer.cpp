/*
 * Puts an object's mesh into the draw list, plus a shadow blob when one applies. submit() draws
 * with drawn_material(), so once material() has made a copy, later submits use it in place of the
 * shared one.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh_holder.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/game_object.h"

namespace eng {

const MaterialPtr& MeshRenderer::material() {
    if (!own_ && shared_) own_ = instantiate_material(*shared_);
    return own_;
}

void MeshRenderer::submit(DrawListBuilder& out) {
    const MeshHolder* holder = game_object().get_component<MeshHolder>();
    if (!holder || !holder->mesh()) return;
    const MaterialPtr& m = drawn_material();
    const Mat4 model = transform().local_to_world();
    out.add_mesh(*this, holder->mesh(), model, m);
    if (!cast_shadows || !m || m->transparent()) return;
    const Bounds b = holder->mesh()->bounds();
    const Vec3 lo = b.min(), hi = b.max();
    // With w = 0 the translation drops out, leaving the world-space rise of the box's local y
    // extent: 0 to 2 under a scale of 3 gives 6.
    const float height = (Vec3(model * Vec4(0, hi.y, 0, 0)) - Vec3(model * Vec4(0, lo.y, 0, 0))).y;
    if (height < 0.2f) return;  // flat things cast nothing worth a blob
    const Vec3 corners[4] = {
        Vec3(model * Vec4(lo.x, lo.y, lo.z, 1)), Vec3(model * Vec4(hi.x, lo.y, lo.z, 1)),
        Vec3(model * Vec4(hi.x, lo.y, hi.z, 1)), Vec3(model * Vec4(lo.x, lo.y, hi.z, 1))};
    out.add_shadow(corners, height);
}

}  // namespace eng
