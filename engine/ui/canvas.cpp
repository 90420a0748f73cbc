#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace eng {

UiBox ui_child_box(const UiRect& r, const GameObject* parent, const UiBox& parent_box);

void Canvas::set_screen(Vec2 pixels, UiBox safe_area_pixels) {
    screen_ = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
    safe_ = safe_area_pixels;
}

float Canvas::scale_factor() const {
    if (mode == CanvasMode::World) return 1.0f;
    if (scaling == CanvasScaling::ShorterSide)
        return std::min(screen_.x, screen_.y) /
               std::max(std::min(reference_resolution.x, reference_resolution.y), 1e-3f);
    const float wx = std::log2(screen_.x / std::max(reference_resolution.x, 1e-3f));
    const float wy = std::log2(screen_.y / std::max(reference_resolution.y, 1e-3f));
    const float m = std::clamp(match, 0.0f, 1.0f);
    return std::exp2(wx + (wy - wx) * m);
}

Vec2 Canvas::size() const {
    return mode == CanvasMode::World ? world_size : screen_ / scale_factor();
}

UiBox Canvas::safe_area() const {
    if (safe_.size().x <= 0.0f || safe_.size().y <= 0.0f) return root_box();
    return {to_canvas(safe_.min), to_canvas(safe_.max)};
}

int Canvas::draw_index(const Graphic& g) const {
    return g.draw_index_;
}

const UiMesh& Canvas::Build() {
    mesh_.clear();
    next_index_ = 0;
    mesh_.world_space = mode == CanvasMode::World;
    mesh_.model = mesh_.world_space
                      ? transform().local_to_world() * glm::scale(Mat4(1.0f), Vec3(world_scale))
                      : Mat4(1.0f);
    build_node(transform(), root_box());
    return mesh_;
}

void Canvas::build_node(const Transform& node, const UiBox& box) {
    const GameObject& object = node.game_object();
    if (auto* g = object.get_component<Graphic>()) {
        g->draw_index_ = -1;
        if (g->is_active_and_enabled()) {
            const float s = output_scale();
            g->draw_index_ = next_index_++;
            mesh_.set_material(g->material);
            g->populate(mesh_, {box.min * s, box.max * s}, s);
        }
    }
    for (const Transform* child : node.children()) {
        const GameObject& c = child->game_object();
        if (!c.active_self()) continue;
        const auto* rect = c.get_component<UiRect>();
        build_node(*child, rect ? ui_child_box(*rect, &object, box) : box);
    }
}

void Canvas::on_late_frame() {
    if (mode == CanvasMode::Screen)
        if (const auto* input = world().services().get<Input>()) {
            const Vec2 screen = input->screen_size();
            const Input::Insets in = input->safe_insets();
            UiBox safe{};
            if (in.left > 0.0f || in.right > 0.0f || in.top > 0.0f || in.bottom > 0.0f)
                safe = {{in.left, in.bottom}, {screen.x - in.right, screen.y - in.top}};
            set_screen(screen, safe);
        }
    Build();
}

void Canvas::on_enable() {
    if (auto* events = world().services().get<EventSystem>()) events->add_canvas(*this);
}

void Canvas::on_disable() {
    if (auto* events = world().services().get<EventSystem>()) events->remove_canvas(*this);
}

}  // namespace eng
