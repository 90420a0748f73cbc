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
// for a screen canvas and in canvas units (with mesh().model) for a world canvas.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class Graphic;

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
    const UiMesh& mesh() const { return mesh_; }
    // Draw position of a graphic in the last Build (its pointer order); -1 if it was not drawn.
    int draw_index(const Graphic& g) const;

    void on_enable() override;
    void on_disable() override;
    // Every frame's quads are ready after the late-frame hooks (headless too); a screen canvas
    // takes the input's screen size and safe insets first.
    void on_late_frame() override;

  private:
    // Pixels per canvas unit in the output (1 for a world canvas).
    float output_scale() const { return mode == CanvasMode::Screen ? scale_factor() : 1.0f; }
    void build_node(const Transform& node, const UiBox& box);

    Vec2 screen_ = kReferenceResolution;
    UiBox safe_{};
    UiMesh mesh_;
    int next_index_ = 0;
};

}  // namespace eng
