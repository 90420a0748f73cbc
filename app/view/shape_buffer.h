#pragma once
// A list of coloured triangles rebuilt every frame for the simple solids of the view (cars,
// obstacles, the robot, markers) and for the interface. Shapes are placed by a model matrix;
// their normals are turned with it so that lit draws shade the sides. The storage is kept
// between frames (clear() keeps the capacity), so steady frames allocate nothing.
#include <span>
#include <vector>

#include "platform/sdl_gl/gl_device.h"

namespace plow {

class ShapeBuffer {
  public:
    void clear() { v_.clear(); }
    std::span<const eng::ColorVertex> vertices() const { return v_; }
    bool empty() const { return v_.empty(); }

    void triangle(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Color color,
                  eng::Vec3 normal = {0, 1, 0});
    void quad(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, eng::Color color,
              eng::Vec3 normal = {0, 1, 0});

    // A box between lo and hi in the model's space: top face `top`, sides `side`.
    void box(const eng::Mat4& model, eng::Vec3 lo, eng::Vec3 hi, eng::Color top, eng::Color side);
    // An upright cylinder standing on y = y0 up to y1 in the model's space.
    void cylinder(const eng::Mat4& model, eng::Vec2 centre, float radius, float y0, float y1,
                  eng::Color top, eng::Color side, int segments = 20);
    // Flat shapes on the plane y = const of the model's space.
    void disc(const eng::Mat4& model, eng::Vec3 centre, float radius, eng::Color color,
              int segments = 24);
    void ring(const eng::Mat4& model, eng::Vec3 centre, float inner, float outer, eng::Color color,
              int segments = 32);
    // A band of the given width from a to b on the plane of a (y of a is used for both).
    void band(const eng::Mat4& model, eng::Vec3 a, eng::Vec3 b, float width, eng::Color color);

    // Screen-space shapes (z = 0): rectangles, rounded rectangles and thick lines.
    void rect(eng::Vec2 lo, eng::Vec2 hi, eng::Color color);
    void rounded_rect(eng::Vec2 lo, eng::Vec2 hi, float radius, eng::Color color);
    void line(eng::Vec2 a, eng::Vec2 b, float width, eng::Color color);

  private:
    void push(eng::Vec3 p, eng::Vec3 n, eng::Color c) { v_.push_back({p, n, c, {0.0f, 0.0f}}); }
    std::vector<eng::ColorVertex> v_;
};

}  // namespace plow
