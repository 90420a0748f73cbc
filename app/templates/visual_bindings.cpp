#include "app/templates/visual_bindings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "game/content/game_shadings.h"
#include "game/parking/parking_slot.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/dirt.h"

namespace plow {

namespace prop = game::shading_property;

void SlotLook::on_late_frame() {
    if (!slot || !dirt || !dirt->material) return;
    eng::Material& bay = *dirt->material;
    const bool clean = slot->isCleaned;
    const eng::Material* shown = hint ? hint->material().get() : nullptr;
    // Both materials as this look left them and the slot's state as it was then: setting them
    // again would change nothing.
    const Synced now{&bay, bay.revision(), shown, shown ? shown->revision() : 0, clean};
    if (now == synced_) {
        if (outline && outline->active_self() == clean) outline->set_active(!clean);
        return;
    }
    bay.set_int(prop::kIsFullCleaned, clean ? 1 : 0);
    if (outline && outline->active_self() == clean) outline->set_active(!clean);
    synced_ = {&bay, bay.revision(), shown, shown ? shown->revision() : 0, clean};
    if (!hint) return;
    const eng::MaterialPtr& over = hint->material();
    if (!over) return;
    over->set_int(prop::kIsFullCleaned, clean ? 1 : 0);
    if (const eng::TexturePtr mask = bay.get_texture(prop::kDirtMask))
        over->set_texture(prop::kDirtMask, mask);
    if (bay.has_property(prop::kIsReachable))
        over->set_float(prop::kIsReachable, bay.get_float(prop::kIsReachable, 1.0f));
    synced_ = {&bay, bay.revision(), over.get(), over->revision(), clean};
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

float SlidePreview::SlideReach(float speed, float damping) {
    if (!(speed > 0.0f)) return 0.0f;
    if (!(damping > 0.0f)) return std::numeric_limits<float>::infinity();
    // The steps' distances form a geometric series, step * speed * q^k for k >= 1 with
    // q = 1 / (1 + step * damping); it sums to speed / damping whatever the step.
    return speed / damping;
}

float SlidePreview::ContactDistance(float distance, float radius, eng::Vec3 direction,
                                    eng::Vec3 normal) {
    // Head-on the circle stops one radius short; at a glancing angle further short, but never
    // more than the ray went (a wall it slides along is kept at a tenth).
    const float facing = std::max(-glm::dot(eng::normalized(direction), normal), 0.1f);
    return std::max(distance - radius / facing, 0.0f);
}

float SlidePreview::PreviewLength() const {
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

eng::Vec3 SlidePreview::EndPoint() const {
    if (!bot) return eng::Vec3(0.0f);
    const eng::Vec3 d = bot->Direction();
    const eng::Vec3 flat(d.x, 0.0f, d.z);
    const eng::Vec3 from = bot->transform().position();
    if (!(eng::length(flat) > 1e-4f)) return from;
    return from + eng::normalized(flat) * PreviewLength();
}

eng::GameObject& SlidePreview::Dot(std::size_t index) {
    while (dots.size() <= index) dots.emplace_back(&scene().instantiate(*dotTemplate));
    if (!dots[index]) dots[index] = &scene().instantiate(*dotTemplate);
    eng::GameObject& d = *dots[index];
    if (d.transform().parent() != &transform()) d.transform().set_parent(&transform(), false);
    return d;
}

void SlidePreview::on_frame() {
    if (!bot || !dotTemplate) return;
    // Only while the line is shown (the robot is being aimed): the ray cast is not free.
    const float length = PreviewLength();
    const int count =
        length > 0.0f ? std::min(kMaxDots, 1 + static_cast<int>(length / kDotSpacing)) : 0;
    const float delta = deltaTransparency ? deltaTransparency->get() : 0.0f;
    const float faintest = minTransparency ? minTransparency->get() : 1.0f;
    const float scale = dotRadius ? dotRadius->get() : 0.3f;
    for (int i = 0; i < count; ++i) {
        // Evenly from the robot to the end, the last dot on the end point itself.
        const float along = count > 1 ? length * static_cast<float>(i + 1) / count : length;
        eng::GameObject& d = Dot(static_cast<std::size_t>(i));
        d.transform().set_local_position({0.0f, 0.0f, along});
        d.transform().set_local_scale(eng::Vec3(scale));
        if (auto* r = d.get_component<eng::MeshRenderer>(); r && r->material()) {
            eng::Color c =
                r->material()->get_color(eng::material_property::kColor, eng::Color::white());
            c.a = std::max(faintest, 1.0f - delta * static_cast<float>(i));
            r->material()->set_color(eng::material_property::kColor, c);
        }
        if (!d.active_self()) d.set_active(true);
    }
    for (std::size_t i = static_cast<std::size_t>(count); i < dots.size(); ++i)
        if (dots[i] && dots[i]->active_self()) dots[i]->set_active(false);
    shownDots = count;
}

}  // namespace plow
