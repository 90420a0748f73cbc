#pragma once
// The interface's way onto the screen: a renderer whose triangles are in screen pixels (origin at
// the bottom-left corner, y up) and are drawn after the world, in the overlay queue, by sort
// order and then in the order they were added. What it holds stays until clear(), so a panel
// rebuilds its triangles only when it changes; storage is kept across clear() calls.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/vertex.h"

namespace eng {

class OverlayRenderer : public RendererComponent {
  public:
    OverlayRenderer() { cast_shadows = false; }

    // Added after everything on renderers with a lower sort order.
    int sort_order = 0;

    void clear();
    // Appends triangles (three vertices each) drawn with material (null: the scene renderer's
    // overlay material, unlit vertex colour). Consecutive adds with one material form one draw.
    void add(std::span<const Vertex> triangles, const MaterialPtr& material = nullptr);
    std::size_t vertex_count() const;
    bool empty() const { return used_ == 0; }

    void submit(DrawListBuilder& out) override;

  private:
    struct Batch {
        MaterialPtr material;
        std::vector<Vertex> vertices;
    };
    std::vector<Batch> batches_;
    std::size_t used_ = 0;
};

}  // namespace eng
