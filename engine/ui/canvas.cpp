/*
 * Turns the tree under the canvas into one mesh. Build refreshes the flattened node list if the
 * structure stamp moved, lays out boxes parent first while gathering a key of the inputs, and
 * remakes the quads only when that key differs from the last one built. Screen canvases do this
 * every late frame; world canvases only mark a build as due, and drawn_mesh carries it out.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/world/world.h"

namespace eng {

UiBox ui_child_box(const UiRect& r, const HorizontalLayout* row, const UiBox& parent_box);

void Canvas::set_screen(Vec2 pixels, UiBox safe_area_pixels) {
    // At least one pixel per side keeps the logarithms and divisions in scale_factor finite.
    screen_ = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
    safe_ = safe_area_pixels;
}

float Canvas::scale_factor() const {
    if (mode == CanvasMode::World) return 1.0f;
    if (scaling == CanvasScaling::ShorterSide)
        return std::min(screen_.x, screen_.y) /
               std::max(std::min(reference_resolution.x, reference_resolution.y), 1e-3f);
    // Blending exponents gives a geometric mean: a 1080 x 960 screen on a 540 x 960 reference has
    // wx 1 and wy 0, so match 0.5 yields a factor of about 1.41.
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

void Canvas::collect_nodes() {
    nodes_.clear();
    collect_node(transform(), -1);
    nodes_stamp_ = GameObject::structure_stamp();
    nodes_valid_ = true;
}

// Appends the subtree in pre-order, so parents precede their children. The node is reached by
// index after the recursion because push_back may have moved the array. A node at index 3 with two
// leaf children gets end 6. The root's own UiRect is ignored, as its box is the canvas itself.
void Canvas::collect_node(const Transform& node, int parent) {
    const GameObject& object = node.game_object();
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back({&node, object.get_component<Graphic>(),
                      parent >= 0 ? object.get_component<UiRect>() : nullptr,
                      object.get_component<HorizontalLayout>(), parent, 0});
    for (const Transform* child : node.children()) collect_node(*child, index);
    nodes_[static_cast<std::size_t>(index)].end = static_cast<int>(nodes_.size());
}

const UiMesh& Canvas::Build() {
    build_due_ = false;
    if (!nodes_valid_ || nodes_stamp_ != GameObject::structure_stamp()) collect_nodes();
    mesh_.world_space = mode == CanvasMode::World;
    // Refreshed on every Build and kept out of the key, so moving a world canvas does not remake
    // its quads.
    mesh_.model = mesh_.world_space
                      ? transform().local_to_world() * glm::scale(Mat4(1.0f), Vec3(world_scale))
                      : Mat4(1.0f);

    // Layout, and the key of everything the quads are made from.
    const float s = output_scale();
    boxes_.resize(nodes_.size());
    drawn_.clear();
    key_.clear();
    key_.add(mesh_.world_space);
    key_.add(s);
    for (std::size_t i = 0; i < nodes_.size();) {
        const Node& n = nodes_[i];
        if (n.parent >= 0 && !n.transform->game_object().active_self()) {
            i = static_cast<std::size_t>(n.end);  // the whole subtree is hidden
            continue;
        }
        if (n.parent < 0) {
            boxes_[i] = root_box();
        } else {
            const auto p = static_cast<std::size_t>(n.parent);
            // The parent's box was computed earlier in this same pass; a node without a UiRect
            // takes that box whole.
            boxes_[i] = n.rect ? ui_child_box(*n.rect, nodes_[p].row, boxes_[p]) : boxes_[p];
        }
        if (Graphic* g = n.graphic) {
            g->draw_index_ = -1;
            if (g->is_active_and_enabled()) {
                drawn_.push_back(static_cast<int>(i));
                key_.add(static_cast<const void*>(g));
                key_.add(boxes_[i]);
                g->add_draw_key(key_);
            }
        }
        ++i;
    }
    // Numbered before the early return, because the loop above has reset these indices even when
    // the quads are kept.
    int index = 0;
    for (int i : drawn_) nodes_[static_cast<std::size_t>(i)].graphic->draw_index_ = index++;
    if (built_ && key_ == built_key_) return mesh_;

    mesh_.clear();
    for (int i : drawn_) {
        const Graphic& g = *nodes_[static_cast<std::size_t>(i)].graphic;
        const UiBox& box = boxes_[static_cast<std::size_t>(i)];
        mesh_.set_material(g.material);
        g.populate(mesh_, {box.min * s, box.max * s}, s);
    }
    built_key_.swap(key_);
    built_ = true;
    ++quad_builds_;
    return mesh_;
}

const UiMesh& Canvas::drawn_mesh() {
    if (build_due_) Build();
    return mesh_;
}

void Canvas::follow_input_screen() {
    if (mode != CanvasMode::Screen) return;
    const auto* input = world().services().get<Input>();
    if (!input) return;
    const Vec2 screen = input->screen_size();
    const Input::Insets in = input->safe_insets();
    UiBox safe{};
    // Insets become a box with y upwards: a 1080 x 1920 screen with top 90 and bottom 60 gives (0,
    // 60) to (1080, 1830). Without insets the box stays empty, which safe_area reads as the whole
    // canvas.
    if (in.left > 0.0f || in.right > 0.0f || in.top > 0.0f || in.bottom > 0.0f)
        safe = {{in.left, in.bottom}, {screen.x - in.right, screen.y - in.top}};
    set_screen(screen, safe);
}

void Canvas::on_late_frame() {
    if (mode == CanvasMode::World) {
        build_due_ = true;  // nothing but drawing reads it: made when drawn
        return;
    }
    // Must precede Build, whose layout and scale depend on the screen size.
    follow_input_screen();
    Build();
}

void Canvas::on_enable() {
    if (auto* events = world().services().get<EventSystem>()) events->add_canvas(*this);
}

void Canvas::on_disable() {
    if (auto* events = world().services().get<EventSystem>()) events->remove_canvas(*this);
}

}  // namespace eng
