#pragma once
// Puts a canvas's quads into the frame's draw list: a screen canvas into the overlay queue (in
// its sort order, scaled from the input's points to the drawable's pixels), a world canvas as
// blended world geometry drawn over the level. One unlit material a texture, made once.
#include <utility>
#include <vector>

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

  private:
    const MaterialPtr& material_for(const TexturePtr& texture);
    std::vector<std::pair<TexturePtr, MaterialPtr>> materials_;
};

}  // namespace eng
