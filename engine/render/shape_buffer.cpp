/*
 * Builds solids and flat shapes as one run of loose triangles and packs that run into an indexed
 * mesh. A shape works out its corners, takes them through the model matrix (screen shapes set z =
 * 0 instead) and hands them to quad() or triangle(), which append three vertices per triangle.
 * to_mesh() depends on that order: it looks for shared corners no further back than the last
 * triangle it kept.
 */
#include "engine/render/shape_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng {

namespace {
// w is dropped without a divide, so the matrix must be affine.
Vec3 point(const Mat4& m, Vec3 p) {
    return Vec3(m * Vec4(p, 1.0f));
}
// With w = 0 translation drops out, and normalising removes the length a scaling matrix adds.
Vec3 direction(const Mat4& m, Vec3 d) {
    return normalized(Vec3(m * Vec4(d, 0.0f)));
}
}  // namespace

std::shared_ptr<Mesh> ShapeBuffer::to_mesh() const {
    auto m = std::make_shared<Mesh>();
    // Shapes come as triangles, a quad as two that share a diagonal: a corner equal bit for bit to
    // one of the previous triangle's is drawn from the same vertex, so the device shades it once.
    // A triangle with two equal corners (the tip of a cone built from quads) has no area and is
    // left out.
    std::vector<const Vertex*> kept;
    kept.reserve(v_.size());
    const Vertex* last[3] = {nullptr, nullptr, nullptr};
    std::uint32_t last_index[3] = {0, 0, 0};
    const std::size_t whole = v_.size() - v_.size() % 3;
    m->triangles.reserve(whole);
    // A quad stored as a b c, a c d gives four vertices and the indices 0 1 2, 0 2 3: a and c are
    // found in the previous triangle, d is new.
    for (std::size_t t = 0; t < whole; t += 3) {
        std::uint32_t idx[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const Vertex& v = v_[t + k];
            bool found = false;
            // Comparing bytes works because Vertex has no padding. The same position with another
            // normal or colour stays a separate vertex, so faces keep their own shading.
            for (std::size_t j = 0; j < 3 && !found; ++j)
                if (last[j] && std::memcmp(last[j], &v, sizeof v) == 0) {
                    idx[k] = last_index[j];
                    found = true;
                }
            // Two equal new corners must get one index here, or the area test below would miss
            // them.
            for (std::size_t j = 0; j < k && !found; ++j)
                if (std::memcmp(&v_[t + j], &v, sizeof v) == 0) {
                    idx[k] = idx[j];
                    found = true;
                }
            if (!found) {
                idx[k] = static_cast<std::uint32_t>(kept.size());
                kept.push_back(&v);
            }
        }
        if (idx[0] == idx[1] || idx[1] == idx[2] || idx[0] == idx[2]) continue;
        m->triangles.insert(m->triangles.end(), idx, idx + 3);
        // Reached for kept triangles only, so after a skipped one the next can still share corners
        // with the last one drawn.
        for (std::size_t k = 0; k < 3; ++k) {
            last[k] = &v_[t + k];
            last_index[k] = idx[k];
        }
    }
    m->vertices.reserve(kept.size());
    m->normals.reserve(kept.size());
    m->colors.reserve(kept.size());
    m->uv.reserve(kept.size());
    for (const Vertex* v : kept) {
        m->vertices.push_back(v->position);
        m->normals.push_back(v->normal);
        m->colors.push_back(v->color);
        m->uv.push_back(v->uv);
    }
    m->mark_changed();
    return m;
}

void ShapeBuffer::triangle(Vec3 a, Vec3 b, Vec3 c, Color color, Vec3 n) {
    push(a, n, color);
    push(b, n, color);
    push(c, n, color);
}

void ShapeBuffer::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec3 n) {
    triangle(a, b, c, color, n);
    triangle(a, c, d, color, n);
}

void ShapeBuffer::box(const Mat4& m, Vec3 lo, Vec3 hi, Color top, Color side) {
    // Corners 0 to 3 go round at lo.y and 4 to 7 lie above them in the same order. No bottom face
    // is made.
    const Vec3 c[8] = {point(m, {lo.x, lo.y, lo.z}), point(m, {hi.x, lo.y, lo.z}),
                       point(m, {hi.x, lo.y, hi.z}), point(m, {lo.x, lo.y, hi.z}),
                       point(m, {lo.x, hi.y, lo.z}), point(m, {hi.x, hi.y, lo.z}),
                       point(m, {hi.x, hi.y, hi.z}), point(m, {lo.x, hi.y, hi.z})};
    quad(c[4], c[5], c[6], c[7], top, direction(m, {0, 1, 0}));
    quad(c[0], c[1], c[5], c[4], side, direction(m, {0, 0, -1}));
    quad(c[1], c[2], c[6], c[5], side, direction(m, {1, 0, 0}));
    quad(c[2], c[3], c[7], c[6], side, direction(m, {0, 0, 1}));
    quad(c[3], c[0], c[4], c[7], side, direction(m, {-1, 0, 0}));
}

void ShapeBuffer::cylinder(const Mat4& m, Vec2 centre, float r, float y0, float y1, Color top,
                           Color side, int segments) {
    // With two segments d0 and d1 would point opposite ways, and their sum below would have no
    // direction to normalise.
    segments = std::max(segments, 3);
    const Vec3 up = direction(m, {0, 1, 0});
    const Vec3 mid = point(m, {centre.x, y1, centre.y});
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const Vec3 b0 = point(m, {centre.x + r * d0.x, y0, centre.y + r * d0.z});
        const Vec3 b1 = point(m, {centre.x + r * d1.x, y0, centre.y + r * d1.z});
        const Vec3 t0 = point(m, {centre.x + r * d0.x, y1, centre.y + r * d0.z});
        const Vec3 t1 = point(m, {centre.x + r * d1.x, y1, centre.y + r * d1.z});
        // One flat normal half-way between the two edges: with 4 segments the first side runs from
        // +x to +z and faces (0.71, 0, 0.71) before the matrix.
        quad(b0, b1, t1, t0, side, direction(m, normalized(d0 + d1)));
        triangle(mid, t0, t1, top, up);
    }
}

void ShapeBuffer::disc(const Mat4& m, Vec3 c, float r, Color color, int segments) {
    ring(m, c, 0.0f, r, color, segments);
}

void ShapeBuffer::ring(const Mat4& m, Vec3 c, float inner, float outer, Color color, int segments) {
    segments = std::max(segments, 3);
    const Vec3 up = direction(m, {0, 1, 0});
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const Vec3 o0 = point(m, c + d0 * outer), o1 = point(m, c + d1 * outer);
        // Without a hole the inner edge shrinks to the centre, so one triangle per segment is
        // enough.
        if (inner <= 0.0f) {
            triangle(point(m, c), o0, o1, color, up);
        } else {
            quad(point(m, c + d0 * inner), o0, o1, point(m, c + d1 * inner), color, up);
        }
    }
}

void ShapeBuffer::band(const Mat4& m, Vec3 a, Vec3 b, float width, Color color) {
    Vec3 along = b - a;
    // Direction and length are judged without height, so points that differ only in y draw
    // nothing. From (0, 0, 0) to (4, 1, 0) with width 2, along is (1, 0, 0), side is (0, 0, 1) and
    // b drops to y = 0.
    along.y = 0.0f;
    if (length(along) < 1e-6f) return;
    along = normalized(along);
    const Vec3 side = Vec3(-along.z, 0.0f, along.x) * (width * 0.5f);
    b.y = a.y;
    quad(point(m, a - side), point(m, a + side), point(m, b + side), point(m, b - side), color,
         direction(m, {0, 1, 0}));
}

void ShapeBuffer::rect(Vec2 lo, Vec2 hi, Color color) {
    quad({lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}, color, {0, 0, 1});
}

void ShapeBuffer::rounded_rect(Vec2 lo, Vec2 hi, float r, Color color) {
    // Keeps opposite corners from overlapping: a 100 x 20 rectangle with radius 30 gets 10.
    r = std::min({r, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f});
    if (r <= 0.0f) {
        rect(lo, hi, color);
        return;
    }
    // A full-height middle and two side strips leave the corner squares to the fans; the parts do
    // not overlap, so a translucent colour is not blended twice.
    rect({lo.x + r, lo.y}, {hi.x - r, hi.y}, color);
    rect({lo.x, lo.y + r}, {lo.x + r, hi.y - r}, color);
    rect({hi.x - r, lo.y + r}, {hi.x, hi.y - r}, color);
    const Vec2 corners[4] = {
        {lo.x + r, lo.y + r}, {hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}};
    constexpr int kSteps = 6;
    for (int k = 0; k < 4; ++k) {
        // Quarter turns in step with corners: k = 0 sweeps from pi to 1.5 pi, towards lower x and
        // y, and k = 1 goes on to 2 pi around the (hi.x, lo.y) corner.
        const float start = kPi * (1.0f + 0.5f * static_cast<float>(k));
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = start + 0.5f * kPi * static_cast<float>(i) / kSteps;
            const float a1 = start + 0.5f * kPi * static_cast<float>(i + 1) / kSteps;
            const Vec2 c = corners[k];
            triangle({c.x, c.y, 0}, {c.x + r * std::cos(a0), c.y + r * std::sin(a0), 0},
                     {c.x + r * std::cos(a1), c.y + r * std::sin(a1), 0}, color, {0, 0, 1});
        }
    }
}

void ShapeBuffer::line(Vec2 a, Vec2 b, float width, Color color) {
    Vec2 d = b - a;
    const float len = length(d);
    if (len < 1e-6f) return;
    d /= len;
    // Square caps half a width long so strokes meet cleanly at their joints.
    const Vec2 cap = d * (width * 0.5f);
    // For (0, 0) to (10, 0) with width 2, cap is (1, 0) and n is (0, 1), so the quad spans x -1 to
    // 11 and y -1 to 1.
    const Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f);
    const Vec2 p0 = a - cap, p1 = b + cap;
    quad({p0.x - n.x, p0.y - n.y, 0}, {p1.x - n.x, p1.y - n.y, 0}, {p1.x + n.x, p1.y + n.y, 0},
         {p0.x + n.x, p0.y + n.y, 0}, color, {0, 0, 1});
}

}  // namespace eng
