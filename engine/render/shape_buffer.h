#pragma once
// A list of coloured triangles for the interface panels (screen pixels) and for the level's
// simple solids (cars, obstacles, the robot, markers), which the mesh builder turns into meshes.
// Shapes are placed by a model matrix; their normals are turned with it so that lit draws shade
// the sides. The storage is kept between rebuilds (clear() keeps the capacity).
#include <memory>
#include <span>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/render/vertex.h"

namespace eng {

class ShapeBuffer {
  public:
    void clear() { v_.clear(); }
    std::span<const Vertex> vertices() const { return v_; }
    bool empty() const { return v_.empty(); }

    void triangle(Vec3 a, Vec3 b, Vec3 c, Color color, Vec3 normal = {0, 1, 0});
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec3 normal = {0, 1, 0});

    // A box between lo and hi in the model's space: top face `top`, sides `side`.
    void box(const Mat4& model, Vec3 lo, Vec3 hi, Color top, Color side);
    // An upright cylinder standing on y = y0 up to y1 in the model's space.
    void cylinder(const Mat4& model, Vec2 centre, float radius, float y0, float y1, Color top,
                  Color side, int segments = 20);
    // Flat shapes on the plane y = const of the model's space.
    void disc(const Mat4& model, Vec3 centre, float radius, Color color, int segments = 24);
    void ring(const Mat4& model, Vec3 centre, float inner, float outer, Color color,
              int segments = 32);
    // A band of the given width from a to b on the plane of a (y of a is used for both).
    void band(const Mat4& model, Vec3 a, Vec3 b, float width, Color color);

    // Screen-space shapes (z = 0): rectangles, rounded rectangles and thick lines.
    void rect(Vec2 lo, Vec2 hi, Color color);
    void rounded_rect(Vec2 lo, Vec2 hi, float radius, Color color);
    void line(Vec2 a, Vec2 b, float width, Color color);

    // The triangles as a mesh (positions, normals, colours, uv), a corner shared with the
    // previous triangle drawn from one vertex and triangles without area left out.
    std::shared_ptr<Mesh> to_mesh() const;

  private:
    void push(Vec3 p, Vec3 n, Color c) { v_.push_back({p, n, c, {0.0f, 0.0f}}); }
    std::vector<Vertex> v_;
};

}  // namespace eng
