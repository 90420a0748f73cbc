#include "app/templates/visual_bindings.h"

#include <cmath>

#include "engine/time/world.h"
#include "game/parking/parking_slot.h"
#include "game/robot/shovel_bot.h"
#include "game/robot/trajectory.h"
#include "game/snow/dirt.h"

namespace plow {

namespace prop = eng::material_property;

void SlotLook::on_late_frame() {
    if (!slot || !dirt || !dirt->material) return;
    eng::Material& bay = *dirt->material;
    bay.set_int(prop::kIsFullCleaned, slot->isCleaned ? 1 : 0);
    if (!hint) return;
    const eng::MaterialPtr& over = hint->material();
    if (!over) return;
    over->set_int(prop::kIsFullCleaned, slot->isCleaned ? 1 : 0);
    if (const eng::TexturePtr mask = bay.get_texture(prop::kDirtMask))
        over->set_texture(prop::kDirtMask, mask);
    if (bay.has_property(prop::kIsReachable))
        over->set_float(prop::kIsReachable, bay.get_float(prop::kIsReachable, 1.0f));
}

void ArrowSkin::on_late_frame() {
    if (!joint || !body) return;
    const float length = 1.0f + 2.0f * (joint->local_position().z + 0.5f);
    const float x = width * 0.5f, z0 = start, z1 = start + std::max(length, 0.2f);
    body->vertices = {{-x, 0, z0}, {-x, 0, z1}, {x, 0, z1}, {x, 0, z0}};
    if (body->normals.size() != 4) body->normals.assign(4, eng::Vec3(0, 1, 0));
    if (body->triangles.size() != 6) body->triangles = {0, 1, 3, 3, 1, 2};
    body->mark_changed();
    if (head) {
        eng::Vec3 p = head->local_position();
        p.z = z1;
        head->set_local_position(p);
    }
}

void TrajectoryPower::on_frame() {
    if (trajectory && bot) trajectory->speed = bot->CurrentAccumulatedForce();
}

}  // namespace plow
