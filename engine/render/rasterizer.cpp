#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {
namespace {

using i64 = std::int64_t;

constexpr i64 kSub = 256;             // sub-pixel steps per pixel
constexpr float kLimit = 1048576.0f;  // 2^20 pixels keeps every edge product inside 64 bits

struct Point {
    i64 x = 0, y = 0;
};

i64 floor_div(i64 a, i64 b) {
    i64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool snap(Vec2 n, int width, int height, Point& out) {
    float px = n.x * static_cast<float>(width);
    float py = n.y * static_cast<float>(height);
    if (!std::isfinite(px) || !std::isfinite(py)) return false;
    px = std::clamp(px, -kLimit, kLimit);
    py = std::clamp(py, -kLimit, kLimit);
    out.x = std::llround(static_cast<double>(px) * kSub);
    out.y = std::llround(static_cast<double>(py) * kSub);
    return true;
}

// Twice the signed area of (a, b, p); positive when p lies to the interior side of a -> b for a
// triangle whose (a, b, c) area is positive.
i64 edge(Point a, Point b, i64 px, i64 py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// With rows growing downward and the interior on the positive side, the inward normal of
// a -> b is (-dy, dx): a left edge runs towards smaller rows, a top edge is horizontal and runs
// towards larger columns.
bool top_left(Point a, Point b) {
    i64 dx = b.x - a.x, dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

float blend(BlendOp op, float d, float s) {
    switch (op) {
        case BlendOp::Replace:
            return s;
        case BlendOp::Multiply:
            return d * s;
        case BlendOp::Min:
            return std::min(d, s);
        case BlendOp::Max:
            return std::max(d, s);
    }
    return s;
}

Color blend(BlendOp op, Color d, Color s) {
    return {blend(op, d.r, s.r), blend(op, d.g, s.g), blend(op, d.b, s.b), blend(op, d.a, s.a)};
}

Color source_color(const Material& material, const ShaderPass& pass) {
    if (!pass.color_property.empty())
        if (const Material::Value* v = material.find(pass.color_property))
            if (const Color* c = std::get_if<Color>(v)) return *c;
    return pass.color;
}

struct Stage {
    const Mesh& mesh;
    const Mat4& transform;
    glm::mat3 normal_matrix;
    const Material& material;
    const ShaderPass& pass;
    int width, height;

    bool place(std::uint32_t index, Point& out) const {
        VertexInput in;
        in.position = Vec3(transform * Vec4(mesh.vertices[index], 1.0f));
        if (index < mesh.normals.size())
            in.normal = normalized(normal_matrix * mesh.normals[index]);
        if (index < mesh.uv.size()) in.uv = mesh.uv[index];
        Vec2 n = pass.vertex ? pass.vertex(in, material) : Vec2(in.position.x, in.position.y);
        return snap(n, width, height, out);
    }
};

// The pixels written so far, as inclusive bounds.
struct Touched {
    i64 x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    void add(i64 lo, i64 hi, i64 y) {
        if (x1 < x0) {
            x0 = lo, x1 = hi, y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, lo), x1 = std::max(x1, hi), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
};

std::size_t fill_triangle(Texture& target, Point a, Point b, Point c, Color src, BlendOp op,
                          Touched& touched) {
    i64 area = edge(a, b, c.x, c.y);
    if (area == 0) return 0;
    if (area < 0) std::swap(b, c);
    const bool tl_ab = top_left(a, b), tl_bc = top_left(b, c), tl_ca = top_left(c, a);

    const i64 half = kSub / 2;
    i64 min_x = std::min({a.x, b.x, c.x}), max_x = std::max({a.x, b.x, c.x});
    i64 min_y = std::min({a.y, b.y, c.y}), max_y = std::max({a.y, b.y, c.y});
    // Pixel x has its centre at x * kSub + half.
    i64 x0 = std::max<i64>(0, -floor_div(half - min_x, kSub));
    i64 x1 = std::min<i64>(target.width() - 1, floor_div(max_x - half, kSub));
    i64 y0 = std::max<i64>(0, -floor_div(half - min_y, kSub));
    i64 y1 = std::min<i64>(target.height() - 1, floor_div(max_y - half, kSub));

    // Each edge function is linear along a row, E(x) = c + d * x, so the covered pixels of a row
    // are one span whose ends follow from E(x) >= t (t = 0 on a top-left edge, else 1).
    const Point edges[3][2] = {{a, b}, {b, c}, {c, a}};
    const i64 threshold[3] = {tl_ab ? 0 : 1, tl_bc ? 0 : 1, tl_ca ? 0 : 1};
    std::size_t written = 0;
    for (i64 y = y0; y <= y1; ++y) {
        const i64 py = y * kSub + half;
        i64 lo = x0, hi = x1;
        for (int k = 0; k < 3 && lo <= hi; ++k) {
            const Point p = edges[k][0], q = edges[k][1];
            const i64 d = -(q.y - p.y) * kSub;
            const i64 c0 = edge(p, q, half, py);  // E at x = 0
            const i64 need = threshold[k] - c0;   // d * x >= need
            if (d > 0)
                lo = std::max(lo, -floor_div(-need, d));
            else if (d < 0)
                hi = std::min(hi, floor_div(need, d));
            else if (need > 0)
                hi = lo - 1;
        }
        if (lo > hi) continue;
        Color* out = target.row(static_cast<int>(y)).data();
        // Blends of colours the format keeps are kept by it too, so the span is written directly.
        for (i64 x = lo; x <= hi; ++x) out[x] = blend(op, out[x], src);
        written += static_cast<std::size_t>(hi - lo + 1);
        touched.add(lo, hi, y);
    }
    return written;
}

}  // namespace

std::size_t rasterize(Texture& target, const Mesh& mesh, const Mat4& transform,
                      const Material& material, const ShaderPass& pass) {
    if (target.width() == 0 || target.height() == 0) return 0;
    glm::mat3 linear(transform);
    float det = glm::determinant(linear);
    glm::mat3 normal_matrix =
        std::fabs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    const Stage stage{mesh, transform,      normal_matrix,  material,
                      pass, target.width(), target.height()};
    const Color src = target.stored(source_color(material, pass));
    const std::size_t count = mesh.vertices.size();

    std::size_t written = 0;
    Touched touched;
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        std::uint32_t i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1],
                      i2 = mesh.triangles[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count) continue;
        Point a, b, c;
        if (!stage.place(i0, a) || !stage.place(i1, b) || !stage.place(i2, c)) continue;
        written += fill_triangle(target, a, b, c, src, pass.blend, touched);
    }
    if (written > 0)
        target.apply({static_cast<int>(touched.x0), static_cast<int>(touched.y0),
                      static_cast<int>(touched.x1 - touched.x0 + 1),
                      static_cast<int>(touched.y1 - touched.y0 + 1)});
    return written;
}

}  // namespace eng
