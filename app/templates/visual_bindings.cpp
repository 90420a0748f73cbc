#include "app/templates/visual_bindings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/world/world.h"
#include "game/content/game_shadings.h"
#include "game/parking/parking_slot.h"
#include "game/robot/shovel_bot.h"
#include "game/robot/trajectory.h"
#include "game/snow/dirt.h"

namespace plow {

namespace prop = game::shading_property;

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

float TrajectoryPower::SlideReach(float speed, float damping) {
    if (!(speed > 0.0f)) return 0.0f;
    if (!(damping > 0.0f)) return std::numeric_limits<float>::infinity();
    // The steps' distances form a geometric series, step * speed * q^k for k >= 1 with
    // q = 1 / (1 + step * damping); it sums to speed / damping whatever the step.
    return speed / damping;
}

float TrajectoryPower::ContactDistance(float distance, float radius, eng::Vec3 direction,
                                       eng::Vec3 normal) {
    // Head-on the circle stops one radius short; at a glancing angle further short, but never
    // more than the ray went (a wall it slides along is kept at a tenth).
    const float facing = std::max(-glm::dot(eng::normalized(direction), normal), 0.1f);
    return std::max(distance - radius / facing, 0.0f);
}

float TrajectoryPower::PreviewLength() const {
    if (!bot || !bot->rb) return 0.0f;
    const eng::Vec3 d = bot->Direction();
    const eng::Vec3 flat(d.x, 0.0f, d.z);
    if (!(eng::length(flat) > 1e-4f)) return 0.0f;
    float reach = SlideReach(bot->CurrentAccumulatedForce(), bot->rb->linear_damping());
    if (!std::isfinite(reach)) reach = 1000.0f;
    eng::PhysicsSystem* physics = world().services().get<eng::PhysicsSystem>();
    const auto* shape = bot->game_object().get_component<eng::CircleCollider>();
    if (!physics || !shape) return reach;
    // What the robot collides with: every layer its own layer meets, triggers left out.
    std::uint32_t mask = 0;
    const int own = bot->game_object().layer();
    for (int layer = 0; layer < 32; ++layer)
        if (layer != own && physics->layers_collide(own, layer)) mask |= 1u << layer;
    const eng::Vec3 from = bot->transform().position() + shape->center();
    const float radius = shape->radius();
    if (auto hit = physics->raycast(from, flat, reach + radius, mask, eng::TriggerQuery::Ignore))
        reach = std::min(reach, ContactDistance(hit->distance, radius, flat, hit->normal));
    return reach;
}

void TrajectoryPower::on_frame() {
    if (!trajectory || !bot) return;
    // Only while the arc is drawn (the robot is being aimed): the ray cast is not free.
    const eng::LineRenderer* line = trajectory->lineRenderer.get();
    if (!line || !line->is_active_and_enabled()) return;
    // The arc's range is speed^2 * sin(2 angle) / g: the speed that gives the preview's length.
    const float g = trajectory->gravity_magnitude();
    const float s = std::sin(2.0f * trajectory->angle * eng::kPi / 180.0f);
    if (!(g > 0.0f) || !(s > 0.0f)) return;
    trajectory->speed = std::sqrt(PreviewLength() * g / s);
}

}  // namespace plow
