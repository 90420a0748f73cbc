/*
 * Turns the scene into one sorted list of draw items, which render passes to the device. A build
 * copies the light and camera state, then walks the live objects and lets their renderers submit
 * through a DrawListBuilder. Meshes, lines and overlay triangles become items at once, while
 * particles and shadow corners are only collected, in vectors the SceneRenderer owns. The finish
 * step turns those into vertices and sorts last; items refer to the shared vertex stream by index,
 * so reordering them moves no vertices.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {

namespace {

MaterialPtr make_material(const char* name, Shading shading, int queue) {
    auto m = std::make_shared<Material>(nullptr, name);
    m->shading = shading;
    m->render_queue = queue;
    return m;
}

// Order outranks depth: a transparent item of order 3000 at depth 5 comes before one of order 3100
// at depth 50. With equal order, opaque items go near to far and transparent ones far to near, so
// blending builds up from the back. The unique sequence settles ties, which std::sort alone would
// leave in unspecified order.
bool before(const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.order != b.order) return a.order < b.order;
    if (a.queue == DrawQueue::Opaque && a.depth != b.depth) return a.depth < b.depth;
    if (a.queue == DrawQueue::Transparent && a.depth != b.depth) return a.depth > b.depth;
    return a.sequence < b.sequence;
}

}  // namespace

DrawItem& DrawListBuilder::push(RendererComponent& source, DrawQueue queue,
                                const MaterialPtr& material) {
    DrawItem& item = list_.items.emplace_back();
    item.queue = queue;
    item.material = material;
    item.source = &source;
    item.sequence = sequence_++;
    // Overlay items skip this because add_overlay sets their order from the caller's sort order
    // instead.
    if (queue != DrawQueue::Overlay && material) item.order = material->render_queue;
    return item;
}

void DrawListBuilder::add_mesh(RendererComponent& source, const MeshPtr& mesh, const Mat4& model,
                               const MaterialPtr& material) {
    if (!list_.has_camera || !mesh || !material || mesh->triangles.empty()) return;
    DrawItem& item = push(
        source, material->transparent() ? DrawQueue::Transparent : DrawQueue::Opaque, material);
    item.model = model;
    item.mesh = mesh;
    // Depth is the straight distance from the eye to the transformed bounds centre, so a large
    // mesh sorts by its middle and not its nearest face.
    const Vec3 centre = Vec3(model * Vec4(mesh->bounds().center, 1.0f));
    item.depth = length(centre - list_.eye);
}

std::span<Vertex> DrawListBuilder::add_vertices(RendererComponent& source, std::size_t count,
                                                const MaterialPtr& given, Vec3 centre,
                                                const TexturePtr& texture) {
    const MaterialPtr& material = given ? given : line_default_;
    if (!list_.has_camera || count == 0 || !material) return {};
    DrawItem& item = push(
        source, material->transparent() ? DrawQueue::Transparent : DrawQueue::Opaque, material);
    // Taken before the resize: with 12 vertices in the stream and a count of 6, first is 12 and
    // the stream grows to 18. The returned span points into that vector, so it must be filled
    // before the next add, which may move the storage.
    item.first = static_cast<std::uint32_t>(list_.vertices.size());
    item.count = static_cast<std::uint32_t>(count);
    item.texture = texture;
    item.depth = length(centre - list_.eye);
    list_.vertices.resize(list_.vertices.size() + count);
    return {list_.vertices.data() + item.first, count};
}

std::span<Vertex> DrawListBuilder::add_overlay(RendererComponent& source, std::size_t count,
                                               const MaterialPtr& given, int order,
                                               const TexturePtr& texture) {
    const MaterialPtr& material = given ? given : overlay_default_;
    // No camera is asked for here, unlike in add_vertices, because these vertices are already in
    // screen pixels.
    if (count == 0 || !material) return {};
    DrawItem& item = push(source, DrawQueue::Overlay, material);
    item.order = order;
    item.first = static_cast<std::uint32_t>(list_.vertices.size());
    item.count = static_cast<std::uint32_t>(count);
    item.texture = texture;
    list_.vertices.resize(list_.vertices.size() + count);
    return {list_.vertices.data() + item.first, count};
}

void DrawListBuilder::add_particles(ParticleSystem& system) {
    // Only the pointer is kept; the particles are read in finish, so the system must outlive the
    // build.
    if (list_.has_camera && system.particle_count() > 0) particles_->push_back(&system);
}

void DrawListBuilder::add_shadow(const Vec3 (&corners)[4], float height) {
    if (!list_.has_camera) return;
    // The blob lies on the ground, pushed away from the sun by the caster's height.
    Vec3 away = -list_.light_direction;
    away.y = 0.0f;
    // A lower sun throws the blob further, up to a limit of 5, which meets 1 / 0.2 without a jump.
    // With y = 0.5 and height 2 the factor is 2 * 0.35 * 2 = 1.4.
    const float slope = list_.light_direction.y > 0.2f ? 1.0f / list_.light_direction.y : 5.0f;
    const Vec3 shift = away * (height * 0.35f * slope);
    Vec3 centre(0.0f);
    for (const Vec3& c : corners) centre += c * 0.25f;
    for (const Vec3& c : corners) {
        // A little larger than the footprint, so the soft edge shows around the object.
        Vec3 p = centre + (c - centre) * 1.25f + shift;
        // The corners' own heights are dropped, so every blob lies flat in this one plane.
        p.y = 0.03f;
        shadows_->push_back(p);
    }
}

void DrawListBuilder::finish(const MaterialPtr& particle_default,
                             const MaterialPtr& shadow_material) {
    // Particles: one item per material, every system using it in turn.
    const Vec3 right = Vec3(glm::inverse(list_.view)[0]);
    // The first two columns of the inverse view are the camera's right and up axes in world space,
    // which turn the quads to face it.
    const Vec3 up = Vec3(glm::inverse(list_.view)[1]);
    // Each round takes the first unclaimed system, counts the quads of all later ones with its
    // material, writes them and nulls their entries. Materials A, B, A give one item for A and
    // then one for B. Both inner loops must select the same systems, or the span would not match
    // what is written.
    for (std::size_t i = 0; i < particles_->size(); ++i) {
        ParticleSystem* first = (*particles_)[i];
        if (!first) continue;
        const MaterialPtr& m = first->material ? first->material : particle_default;
        std::size_t quads = 0;
        for (std::size_t j = i; j < particles_->size(); ++j) {
            ParticleSystem* p = (*particles_)[j];
            if (p && (p->material ? p->material : particle_default) == m)
                quads += p->particle_count();
        }
        std::span<Vertex> out = add_vertices(*first, quads * 6, m, first->transform().position());
        std::size_t v = 0;
        for (std::size_t j = i; j < particles_->size(); ++j) {
            ParticleSystem* p = (*particles_)[j];
            if (!p || (p->material ? p->material : particle_default) != m) continue;
            for (const Particle& q : p->particles()) {
                // Scales alpha by the life left: age 0.5 of lifetime 2 gives 0.75. A zero lifetime
                // gives 0 and avoids the division.
                const float life = q.lifetime > 0.0f ? clamp01(1.0f - q.age / q.lifetime) : 0.0f;
                Color c = q.color;
                c.a *= life;
                const float s = q.size * 0.5f;
                const Vec3 a = q.position - right * s - up * s, b = q.position + right * s - up * s,
                           d = q.position - right * s + up * s, e = q.position + right * s + up * s;
                const Vertex quad[6] = {{a, {0, 1, 0}, c, {-1, -1}}, {b, {0, 1, 0}, c, {1, -1}},
                                        {e, {0, 1, 0}, c, {1, 1}},   {a, {0, 1, 0}, c, {-1, -1}},
                                        {e, {0, 1, 0}, c, {1, 1}},   {d, {0, 1, 0}, c, {-1, 1}}};
                for (const Vertex& x : quad) out[v++] = x;
            }
            (*particles_)[j] = nullptr;
        }
    }
    // Shadows: one item for every blob.
    const std::size_t blobs = shadows_->size() / 4;
    // An item needs a source component, so the blobs borrow the first live renderer already in the
    // list; with none, no shadows are drawn.
    if (blobs > 0 && shadow_material && !list_.items.empty()) {
        RendererComponent* owner = nullptr;
        for (DrawItem& item : list_.items)
            if (auto* r = dynamic_cast<RendererComponent*>(item.source.get())) {
                owner = r;
                break;
            }
        if (owner) {
            std::span<Vertex> out = add_vertices(*owner, blobs * 6, shadow_material, list_.eye);
            // Shadows lie under everything else of their queue: drawn first among them.
            list_.items.back().depth = std::numeric_limits<float>::max();
            const Color c(0.0f, 0.0f, 0.0f, lighting_.shadow_opacity);
            const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (std::size_t b = 0; b < blobs; ++b) {
                const Vec3* p = &(*shadows_)[b * 4];
                // Two triangles share the diagonal 0-2, so add_shadow's corners must go round the
                // footprint in turn; a crossed order would fold the quad.
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int k = 0; k < 6; ++k)
                    out[b * 6 + k] = {p[order[k]], {0, 1, 0}, c, uv[order[k]]};
            }
        }
    }
    std::sort(list_.items.begin(), list_.items.end(), before);
}

// These queue values become item order, so among transparent items blobs (+0) come before lines
// (+200), and lines before particles (+300).
SceneRenderer::SceneRenderer(World& world) : world_(world) {
    default_line_material =
        make_material("Line", Shading::Unlit, Material::kTransparentQueue + 200);
    default_particle_material =
        make_material("Particle", Shading::Particle, Material::kTransparentQueue + 300);
    default_overlay_material =
        make_material("Overlay", Shading::Unlit, Material::kTransparentQueue);
    shadow_material = make_material("BlobShadow", Shading::BlobShadow, Material::kTransparentQueue);
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::set_screen(Vec2 drawable, Vec2 points) {
    viewport_ = drawable;
    points_ = points;
    // Given before the frame runs: whatever frames the camera this frame (a camera rig, in its
    // late frame) sees the shape it will be drawn at, not the last frame's.
    if (Camera* cam = find_camera()) cam->pixel_size = points;
}

// The cached camera stays as long as it is enabled, active and tagged, even if another one
// qualifies; only when it fails is the scene searched again.
Camera* SceneRenderer::find_camera() {
    Camera* c = camera_.get();
    if (c && c->is_active_and_enabled() && c->game_object().compare_tag(Camera::kMainCameraTag))
        return c;
    camera_ = Camera::find_main(world_.scene());
    return camera_.get();
}

const DrawList& SceneRenderer::build() {
    list_.clear();
    list_.viewport = viewport_;
    list_.clear_color = lighting.clear;
    list_.light_direction = normalized(lighting.light_direction);
    list_.light_color = lighting.light_color;
    list_.sky_ambient = lighting.sky_ambient;
    list_.ground_ambient = lighting.ground_ambient;
    list_.time = world_.time().time;
    if (Camera* cam = find_camera()) {
        // Set before the matrices are read, so a camera first found by this build also has the
        // current size.
        cam->pixel_size = points_;
        list_.view = cam->view_matrix();
        list_.projection = cam->projection_matrix();
        list_.eye = cam->transform().position();
        list_.has_camera = true;
    }
    particles_.clear();
    shadows_.clear();
    DrawListBuilder out(list_, lighting);
    out.particles_ = &particles_;
    out.shadows_ = &shadows_;
    out.line_default_ = default_line_material;
    out.overlay_default_ = default_overlay_material;
    world_.scene().objects(objects_);
    for (GameObject* o : objects_) {
        if (!o->alive() || !o->active_in_hierarchy()) continue;
        for (const auto& c : o->components())
            if (auto* r = dynamic_cast<RendererComponent*>(c.get());
                r && r->alive() && r->enabled())
                r->submit(out);
    }
    out.finish(default_particle_material, shadow_material);
    // Nothing of the scene is kept past the build but the list's liveness-checked references.
    objects_.clear();
    // These are raw pointers and must not outlast the build; the shadow corners are plain values
    // and can wait for the next one.
    particles_.clear();
    return list_;
}

void SceneRenderer::render() {
    // Returns before building, so list() keeps the result of the last explicit build.
    if (!device_) return;
    device_->draw(build());
}

}  // namespace eng
