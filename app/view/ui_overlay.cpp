/*
 * Turns the canvases of an event system into GL draws, one per mesh batch. Both draw calls refill
 * the same list with the meshes of active canvases in one mode, set the view projection, then draw
 * each mesh under it. The list holds pointers into the canvases, so it is good only within the
 * call that filled it.
 */
#include "app/view/ui_overlay.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace plow {

namespace {
void sorted(const eng::EventSystem& events, eng::CanvasMode mode,
            std::vector<const eng::UiMesh*>& out) {
    out.clear();
    std::vector<eng::Canvas*> canvases;  // small; the list is rebuilt per frame
    for (eng::Canvas* c : events.canvases())
        if (c->mode == mode && c->is_active_and_enabled()) canvases.push_back(c);
    // Stable, so canvases with equal sort_order keep the event system's order from frame to frame.
    std::stable_sort(
        canvases.begin(), canvases.end(),
        [](const eng::Canvas* a, const eng::Canvas* b) { return a->sort_order < b->sort_order; });
    for (const eng::Canvas* c : canvases) out.push_back(&c->mesh());
}
}  // namespace

void UiOverlay::set_screen(eng::EventSystem& events, eng::Vec2 points) {
    // Disabled canvases are sized too, so one enabled later already has the current size.
    for (eng::Canvas* c : events.canvases())
        if (c->mode == eng::CanvasMode::Screen) c->set_screen(points);
}

void UiOverlay::draw_mesh(eng::GlDevice& device, const eng::UiMesh& mesh) {
    const auto& v = mesh.vertices();
    for (const eng::UiBatch& b : mesh.batches()) {
        buffer_.clear();
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i)
            buffer_.push_back({eng::Vec3(v[i].position, 0.0f), {0, 0, 1}, v[i].color, v[i].uv});
        eng::DrawParams p;
        p.model = mesh.model;
        // Without depth, draw order alone decides what covers what, even for world canvases behind
        // solids.
        p.depth_test = false;
        p.depth_write = false;
        p.mode = eng::TextureMode::Modulate;
        p.texture = b.texture;
        device.draw_triangles(buffer_, p);
    }
}

void UiOverlay::draw_world(eng::GlDevice& device, const eng::EventSystem& events,
                           const eng::Mat4& view_projection) {
    sorted(events, eng::CanvasMode::World, order_);
    if (order_.empty()) return;
    device.set_view_projection(view_projection);
    for (const eng::UiMesh* m : order_) draw_mesh(device, *m);
}

void UiOverlay::draw_screen(eng::GlDevice& device, const eng::EventSystem& events,
                            eng::Vec2 points) {
    sorted(events, eng::CanvasMode::Screen, order_);
    // In points, not pixels: on a 540 by 960 screen, (270, 480) lands at the clip centre.
    device.set_view_projection(glm::ortho(0.0f, points.x, 0.0f, points.y, -1.0f, 1.0f));
    for (const eng::UiMesh* m : order_) draw_mesh(device, *m);
}

}  // namespace plow
