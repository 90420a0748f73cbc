#pragma once
// An interface canvas: the root of a tree of interface elements (objects with a UiRect, drawn
// by their graphics in tree order, children over parents).
//
// A screen canvas lays its elements out in canvas units on a reference resolution of 540 x 960
// and scales them to the screen, the same factor on both axes. Matching width or height, the
// factor blends the width and height ratios logarithmically (match 0: width decides, 1: height
// decides); by the shorter side, the screen's shorter side spans the reference's shorter side,
// so a portrait phone, a tablet and a landscape window all show the interface at the size of
// their narrow side and the longer side has the room left over. A world canvas is a flat sheet
// in the level (slot labels): its units are placed by its own transform times world_scale.
//
// Build() makes the frame's quads: layout, draw order for the hit test, and vertices, in pixels
// for a screen canvas and in canvas units (with mesh().model) for a world canvas. It keeps the
// tree's shape between frames (until an object under it gains a component, moves or goes) and
// makes the quads again only when something they are made from changed.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class HorizontalLayout;

enum class CanvasMode { Screen, World };
enum class CanvasScaling { MatchWidthOrHeight, ShorterSide };

class Canvas : public Component {
  public:
    static constexpr Vec2 kReferenceResolution{540.0f, 960.0f};

    CanvasMode mode = CanvasMode::Screen;
    Vec2 reference_resolution = kReferenceResolution;  // canvas units, each > 0
    CanvasScaling scaling = CanvasScaling::MatchWidthOrHeight;
    float match = 0.5f;         // 0..1, see above
    int sort_order = 0;         // higher draws later (on top)
    Vec2 world_size{100.0f};    // world canvas: its size, canvas units
    float world_scale = 0.01f;  // world canvas: world units per unit

    // The screen in pixels and the part of it clear of notches and rounded corners (pixels;
    // an empty area means the whole screen).
    void set_screen(Vec2 pixels, UiBox safe_area_pixels = {});
    // A screen canvas takes the world's input screen (size and safe insets) as it is now; the
    // late frame does it anyway, earlier readers of the layout may ask for it first.
    void follow_input_screen();
    Vec2 screen_size() const { return screen_; }
    float scale_factor() const;
    // Size of the canvas in canvas units.
    Vec2 size() const;
    UiBox root_box() const { return {Vec2(0.0f), size()}; }
    // The safe area in canvas units.
    UiBox safe_area() const;

    Vec2 to_screen(Vec2 canvas_units) const { return canvas_units * output_scale(); }
    Vec2 to_canvas(Vec2 screen) const { return screen / output_scale(); }

    // Lays out and generates this frame's vertices; the result stays until the next Build.
    const UiMesh& Build();
    // How many Builds made their quads afresh (the others found nothing changed).
    std::uint64_t quad_builds() const { return quad_builds_; }
    const UiMesh& mesh() const { return mesh_; }
    // What to draw this frame: the last Build, made again first when a frame has passed since.
    const UiMesh& drawn_mesh();
    // Draw position of a graphic in the last Build (its pointer order); -1 if it was not drawn.
    int draw_index(const Graphic& g) const;

    void on_enable() override;
    void on_disable() override;
    // A screen canvas's quads are ready after the late-frame hooks (headless too: the pointer's
    // hit test reads them), made after it takes the input's screen size and safe insets. A world
    // canvas catches no pointer, so it makes its quads only when drawn (drawn_mesh).
    void on_late_frame() override;

  private:
    // Pixels per canvas unit in the output (1 for a world canvas).
    float output_scale() const { return mode == CanvasMode::Screen ? scale_factor() : 1.0f; }
    // The tree under the canvas in drawing order; end is the index past the node's subtree.
    struct Node {
        const Transform* transform = nullptr;
        Graphic* graphic = nullptr;
        const UiRect* rect = nullptr;
        const HorizontalLayout* row = nullptr;  // lays out this node's children
        int parent = -1;
        int end = 0;
    };
    void collect_nodes();
    void collect_node(const Transform& node, int parent);

    Vec2 screen_ = kReferenceResolution;
    UiBox safe_{};
    UiMesh mesh_;
    std::vector<Node> nodes_;
    std::uint64_t nodes_stamp_ = 0;
    bool nodes_valid_ = false;
    std::vector<UiBox> boxes_;  // this Build's rectangle of each node, canvas units
    std::vector<int> drawn_;    // nodes whose graphic draws, in order
    DrawKey key_, built_key_;   // this Build's inputs, and those of the last quads made
    bool built_ = false;
    bool build_due_ = false;  // a world canvas: a frame passed since its last Build
    std::uint64_t quad_builds_ = 0;
};

}  // namespace eng
