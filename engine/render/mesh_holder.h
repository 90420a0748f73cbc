#pragma once
// The component that gives its object a mesh to show (drawn by the object's MeshRenderer) or to
// hand to other services (a navigation source reads the mesh of its object's holder).
#include <utility>

#include "engine/core/mesh.h"
#include "engine/scene/component.h"

namespace eng {

class MeshHolder : public Component {
  public:
    MeshHolder() = default;
    explicit MeshHolder(MeshPtr mesh) : mesh_(std::move(mesh)) {}

    // The mesh, shared with whoever else holds it; null when none was given.
    const MeshPtr& mesh() const { return mesh_; }
    void set_mesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

  private:
    MeshPtr mesh_;
};

}  // namespace eng
