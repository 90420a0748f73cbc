#pragma once
// Draws its object's MeshHolder mesh with a material. Renderers share a material until one asks
// for material(): that renderer then draws with its own copy, made on the first call, so changing
// it never reaches the other renderers of the shared one. An opaque mesh that casts shadows gets
// a soft blob on the ground under its bounds.
#include <utility>

#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace eng {

class MeshRenderer : public RendererComponent {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr shared) : shared_(std::move(shared)) {}

    // The material as assigned, shared with other renderers; a copy made by material() does not
    // replace it.
    const MaterialPtr& shared_material() const { return shared_; }
    // Assigning a shared material drops this renderer's own copy.
    void set_shared_material(MaterialPtr m) {
        shared_ = std::move(m);
        own_.reset();
    }
    // This renderer's own copy, made from the shared material on first use (null when there is
    // neither). Later calls return the same copy.
    const MaterialPtr& material();
    // Makes m this renderer's own material: material() returns it without copying.
    void set_material(MaterialPtr m) { own_ = std::move(m); }
    bool has_own_material() const { return own_ != nullptr; }
    // What the renderer draws with: its own copy when it has one, else the shared material.
    const MaterialPtr& drawn_material() const { return own_ ? own_ : shared_; }

    void submit(DrawListBuilder& out) override;

  private:
    MaterialPtr shared_;
    MaterialPtr own_;
};

}  // namespace eng
