#pragma once
// A polyline drawn through a list of points as a ribbon facing the camera, width world units
// wide, in its colour times its material's (the scene renderer's line material when it has none).
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace eng {

class LineRenderer : public RendererComponent {
  public:
    bool use_world_space = false;  // false: points are in the object's own space
    float width = 0.1f;            // world units
    Color color = Color::white();
    MaterialPtr material;

    int position_count() const { return static_cast<int>(points_.size()); }
    // Resizes the point list; new points are at the origin. Negative counts count as 0.
    void set_position_count(int count);
    // Out-of-range indices are ignored.
    void set_position(int index, Vec3 point);
    Vec3 get_position(int index) const;
    void set_positions(const Vec3* points, int count);
    const std::vector<Vec3>& positions() const { return points_; }

    void submit(DrawListBuilder& out) override;

  private:
    std::vector<Vec3> points_;
};

}  // namespace eng
