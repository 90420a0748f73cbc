#pragma once
// A capsule lying flat: a stadium on the ground plane (length end to end along the chosen local
// axis, radius), extruded height high, centred on center (local space).
#include "engine/physics/collider.h"

namespace eng {

class CapsuleCollider : public Collider {
  public:
    enum class Axis { X, Z };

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
    float length() const { return length_; }
    void set_length(float l) {
        length_ = l;
        changed();
    }
    float height() const { return height_; }
    void set_height(float h) {
        height_ = h;
        changed();
    }
    Axis axis() const { return axis_; }
    void set_axis(Axis a) {
        axis_ = a;
        changed();
    }

  protected:
    std::optional<LocalPrism> prism() const override {
        LocalPrism p;
        p.shape = ColliderShape::Capsule;
        p.center = center_;
        p.radius = radius_;
        p.length = length_;
        p.height = height_;
        p.along_x = axis_ == Axis::X;
        return p;
    }

  private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float length_ = 2.0f;
    float height_ = 1.0f;
    Axis axis_ = Axis::Z;
};

}  // namespace eng
