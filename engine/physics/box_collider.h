#pragma once
// A box: size.x by size.z on the ground plane, size.y high, centred on center (local space).
#include "engine/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
  public:
    Vec3 center() const { return center_; }
    void set_center(Vec3 c) {
        center_ = c;
        changed();
    }
    Vec3 size() const { return size_; }
    void set_size(Vec3 s) {
        size_ = s;
        changed();
    }

  protected:
    std::optional<LocalPrism> prism() const override {
        LocalPrism p;
        p.shape = ColliderShape::Box;
        p.center = center_;
        p.planar_size = {size_.x, size_.z};
        p.height = size_.y;
        return p;
    }

  private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

}  // namespace eng
