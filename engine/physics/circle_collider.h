#pragma once
// A vertical cylinder: radius on the ground plane, height high, centred on center (local space).
#include "engine/physics/collider.h"

namespace eng {

class CircleCollider : public Collider {
  public:
    Vec3 center() const { return center_; }
    void set_center(Vec3 c) {
        center_ = c;
        changed();
    }
    float radius() const { return radius_; }
    void set_radius(float r) {
        radius_ = r;
        changed();
    }
    float height() const { return height_; }
    void set_height(float h) {
        height_ = h;
        changed();
    }

  protected:
    std::optional<LocalPrism> prism() const override {
        LocalPrism p;
        p.shape = ColliderShape::Circle;
        p.center = center_;
        p.radius = radius_;
        p.height = height_;
        return p;
    }

  private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 1.0f;
};

}  // namespace eng
