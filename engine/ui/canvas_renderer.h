#pragma once
// Puts a canvas's quads into the frame's draw list: a screen canvas into the overlay queue (in
// its sort order, scaled from the input's points to the drawable's pixels), a world canvas as
// blended world geometry drawn over the level. One item a run of the canvas's mesh, each with
// its texture; runs of graphics without a material of their own share one unlit interface
// material that never tests depth, so a world canvas shows through the level in front of it.
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/ref.h"

namespace eng {

class Canvas;

class CanvasRenderer : public RendererComponent {
  public:
    CanvasRenderer() { cast_shadows = false; }
    // The canvas drawn; found on the same object at creation when unset.
    Ref<Canvas> canvas;

    void on_create() override;
    void submit(DrawListBuilder& out) override;

    // What runs without a material of their own draw with.
    const MaterialPtr& interface_material() const { return material_; }

  private:
    MaterialPtr material_;
};

}  // namespace eng
