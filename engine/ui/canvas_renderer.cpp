/*
 * Copies the vertices a canvas has already built into the draw list, choosing for each batch
 * between its own material and the one made in on_create(). Batches index one shared vertex array
 * by first and count. Positions are converted while copying, through the model matrix or by a
 * pixel scale, so the canvas's mesh itself stays unchanged.
 */
#include "engine/ui/canvas_renderer.h"

#include "engine/input/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/world/world.h"

namespace eng {

void CanvasRenderer::on_create() {
    if (!canvas) canvas = game_object().get_component<Canvas>();
    material_ = std::make_shared<Material>(nullptr, "Interface");
    material_->shading = Shading::Unlit;
    material_->render_queue = Material::kTransparentQueue + 500;
    material_->set_int(material_property::kZTest, static_cast<int>(CompareFunction::Always));
}

void CanvasRenderer::submit(DrawListBuilder& out) {
    Canvas* c = canvas.get();
    if (!c || !c->is_active_and_enabled()) return;
    const UiMesh& mesh = c->drawn_mesh();
    const auto& v = mesh.vertices();
    Vec2 k{1.0f};
    // Stays 1 when there is no SceneRenderer; otherwise an 800 pixel viewport over a screen size
    // of 400 gives 2.
    if (!mesh.world_space)
        if (const auto* scene = world().services().get<SceneRenderer>())
            k = scene->viewport() / c->screen_size();
    for (const UiBatch& b : mesh.batches()) {
        const MaterialPtr& m = b.material ? b.material : material_;
        if (mesh.world_space) {
            // The centre of the whole canvas, not of the batch, so the batches of one canvas carry
            // the same position.
            const Vec3 centre = Vec3(mesh.model * Vec4(c->size() * 0.5f, 0.0f, 1.0f));
            std::span<Vertex> dst = out.add_vertices(*this, b.count, m, centre, b.texture);
            for (std::uint32_t i = 0; i < b.count; ++i) {
                const UiVertex& s = v[b.first + i];
                dst[i] = {
                    Vec3(mesh.model * Vec4(s.position, 0.0f, 1.0f)), {0, 1, 0}, s.color, s.uv};
            }
        } else {
            std::span<Vertex> dst = out.add_overlay(*this, b.count, m, c->sort_order, b.texture);
            for (std::uint32_t i = 0; i < b.count; ++i) {
                const UiVertex& s = v[b.first + i];
                dst[i] = {Vec3(s.position * k, 0.0f), {0, 0, 1}, s.color, s.uv};
            }
        }
    }
}

}  // namespace eng
