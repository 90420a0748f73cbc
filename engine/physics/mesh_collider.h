#pragma once
// A mesh collider: the triangles of a ground surface, placed by the object's transform, for ray
// casts only (nothing collides with it). Ray hits report the texture coordinate at the hit.
// The world copy follows changes of the transform and of the mesh's version.
#include <utility>

#include "engine/core/mesh.h"
#include "engine/physics/collider.h"

namespace eng {

class MeshCollider : public Collider {
  public:
    MeshCollider() = default;
    explicit MeshCollider(MeshPtr mesh) : mesh_(std::move(mesh)) {}

    const MeshPtr& mesh() const { return mesh_; }
    void set_mesh(MeshPtr mesh) {
        mesh_ = std::move(mesh);
        changed();
    }

  protected:
    std::optional<LocalPrism> prism() const override { return std::nullopt; }

  private:
    friend class PhysicsSystem;
    MeshPtr mesh_;
    Mat4 applied_matrix_{0.0f};
    std::uint64_t applied_version_ = 0;
    const Mesh* applied_mesh_ = nullptr;
    ColliderId synced_id_{};  // the physics collider the last sync was made for
};

}  // namespace eng
