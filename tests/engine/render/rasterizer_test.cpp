#include "engine/render/rasterizer.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "engine/render/graphics.h"

namespace eng {
namespace {

// Meshes here are given in pixel units: the pass scales them to normalised coordinates.
ShaderPass pixel_pass(int w, int h, Color color = Color::white(),
                      BlendOp blend = BlendOp::Replace) {
    ShaderPass p;
    p.vertex = [w, h](const VertexInput& v, const Material&) {
        return Vec2(v.position.x / w, v.position.y / h);
    };
    p.color = color;
    p.blend = blend;
    return p;
}

Mesh triangle_mesh(Vec2 a, Vec2 b, Vec2 c) {
    Mesh m;
    m.vertices = {Vec3(a, 0), Vec3(b, 0), Vec3(c, 0)};
    m.triangles = {0, 1, 2};
    return m;
}

Mesh rect_mesh(float x0, float y0, float x1, float y1) {
    Mesh m;
    m.vertices = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

std::vector<int> covered(const Texture& t) {
    std::vector<int> out;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (t.pixel(x, y).r > 0.5f) out.push_back(x + 100 * y);
    return out;
}

const Mat4 kIdentity(1.0f);
const Material kPlain;

TEST(Rasterizer, CentresOnTheTopAndLeftEdgesBelongToTheTriangle) {
    // Edges through pixel centres: left and top rows are in, right and bottom rows out.
    Texture t(6, 6);
    t.take_upload();
    EXPECT_EQ(rasterize(t, rect_mesh(1.5f, 1.5f, 4.5f, 3.5f), kIdentity, kPlain, pixel_pass(6, 6)),
              6u);
    EXPECT_EQ(covered(t), (std::vector<int>{101, 102, 103, 201, 202, 203}));
    EXPECT_EQ(t.take_upload(), (PixelRect{1, 1, 3, 2})) << "only what was drawn is uploaded";

    // The same rectangle with its triangles the other way round covers the same pixels.
    Texture back(6, 6);
    Mesh m = rect_mesh(1.5f, 1.5f, 4.5f, 3.5f);
    m.triangles = {0, 2, 1, 0, 3, 2};
    rasterize(back, m, kIdentity, kPlain, pixel_pass(6, 6));
    EXPECT_EQ(covered(back), covered(t));
}

TEST(Rasterizer, TrianglesSharingEdgesCoverEachPixelOnce) {
    // A jittered grid of quads split along alternating diagonals, with vertices snapped onto pixel
    // centres half the time: every pixel of the target belongs to exactly one triangle.
    const int w = 37, h = 29, n = 6;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-2.0f, 2.0f);
    std::vector<Vec2> grid((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            Vec2 p(float(i) * w / n, float(j) * h / n);
            bool inner = i > 0 && j > 0 && i < n && j < n;
            if (inner) p += Vec2(jitter(rng), jitter(rng));
            if (inner && (i + j) % 2 == 0) p = glm::floor(p) + Vec2(0.5f);
            grid[i + (n + 1) * j] = p;
        }
    std::vector<int> count(w * h, 0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            Vec2 a = grid[i + (n + 1) * j], b = grid[i + 1 + (n + 1) * j];
            Vec2 c = grid[i + 1 + (n + 1) * (j + 1)], d = grid[i + (n + 1) * (j + 1)];
            Mesh tris[2] = {(i + j) % 2 ? triangle_mesh(a, b, c) : triangle_mesh(a, b, d),
                            (i + j) % 2 ? triangle_mesh(a, c, d) : triangle_mesh(b, c, d)};
            for (const Mesh& m : tris) {
                Texture t(w, h);
                rasterize(t, m, kIdentity, kPlain, pixel_pass(w, h));
                for (int p = 0; p < w * h; ++p) count[p] += t.pixels()[p].r > 0.5f;
            }
        }
    for (int p = 0; p < w * h; ++p) ASSERT_EQ(count[p], 1) << "pixel " << p % w << "," << p / w;
}

TEST(Rasterizer, BlendOps) {
    struct Case {
        BlendOp op;
        float expected;
    } cases[] = {{BlendOp::Replace, 0.25f},
                 {BlendOp::Multiply, 0.125f},
                 {BlendOp::Min, 0.25f},
                 {BlendOp::Max, 0.5f}};
    for (const Case& c : cases) {
        Texture t(2, 2, TextureFormat::RgbaFloat, Color(0.5f, 0.5f, 0.5f, 0.5f));
        rasterize(t, rect_mesh(0, 0, 1, 1), kIdentity, kPlain,
                  pixel_pass(2, 2, Color(0.25f, 0.25f, 0.25f, 0.25f), c.op));
        EXPECT_EQ(t.pixel(0, 0), Color(c.expected, c.expected, c.expected, c.expected));
        EXPECT_EQ(t.pixel(1, 1), Color(0.5f, 0.5f, 0.5f, 0.5f)) << "outside the mesh untouched";
    }
}

TEST(Rasterizer, PassReadsTheMaterial) {
    // The vertex stage sees transformed positions and unit normals, and the colour may come
    // from a material property.
    Material m;
    m.set_color("_Tint", Color(0, 1, 0, 1));
    m.set_float("_Push", 1.41421356f);  // corners move out by (±1, ±1)
    ShaderPass p;
    p.color_property = "_Tint";
    p.vertex = [](const VertexInput& v, const Material& mat) {
        Vec3 q = v.position + v.normal * mat.get_float("_Push");
        return Vec2(q.x / 8.0f, q.y / 8.0f);
    };
    Mesh mesh = rect_mesh(3, 3, 5, 5);
    mesh.normals = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
    Texture t(8, 8);
    Mat4 shift = glm::translate(Mat4(1.0f), Vec3(-1, 0, 0));
    rasterize(t, mesh, shift, m, p);
    // Rectangle (1.x, 2) .. (5.x, 6) after the shift and the push.
    EXPECT_EQ(t.pixel(1, 2), Color(0, 1, 0, 1));
    EXPECT_EQ(t.pixel(4, 5), Color(0, 1, 0, 1));
    EXPECT_EQ(t.pixel(5, 5), Color::clear());
    EXPECT_EQ(t.pixel(1, 6), Color::clear());
}

TEST(Rasterizer, SkipsBrokenTrianglesAndLeavesUntouchedTargetsClean) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Mesh bad;
    bad.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {nan, 1, 0}, {inf, -inf, 0}, {2, 0, 0}};
    // Out of range, NaN, infinite, repeated vertex, collinear, and a dangling index.
    bad.triangles = {0, 1, 9, 0, 1, 3, 0, 4, 2, 0, 5, 0, 0, 1, 5, 1};
    Texture t(4, 4);
    t.take_upload();
    EXPECT_EQ(rasterize(t, bad, kIdentity, kPlain, pixel_pass(4, 4)), 0u);
    EXPECT_FALSE(t.upload_pending());
    // Far off the target, and huge but finite: nothing drawn, nothing overflows.
    EXPECT_EQ(rasterize(t, rect_mesh(-50, -50, -10, -10), kIdentity, kPlain, pixel_pass(4, 4)), 0u);
    EXPECT_EQ(
        rasterize(t, rect_mesh(-1e30f, -1e30f, 1e30f, 1e30f), kIdentity, kPlain, pixel_pass(4, 4)),
        16u);
    EXPECT_TRUE(t.upload_pending());
}

TEST(Graphics, DrawsOnlyIntoTheActiveTarget) {
    Graphics g;
    Material m(std::make_shared<Shader>(Shader{"s", {ShaderPass{}}}));
    Mesh quad = rect_mesh(0, 0, 1, 1);  // the whole target in normalised coordinates
    EXPECT_FALSE(g.draw_mesh_now(quad, kIdentity, m, 0)) << "no target: the screen";

    auto a = std::make_shared<RenderTarget>(2, 2);
    auto b = std::make_shared<RenderTarget>(2, 2);
    g.set_active_target(a);
    EXPECT_FALSE(g.draw_mesh_now(quad, kIdentity, m, 1)) << "no such pass";
    EXPECT_EQ(a->pixel(0, 0), Color::clear());
    EXPECT_TRUE(g.draw_mesh_now(quad, kIdentity, m, 0));
    EXPECT_EQ(a->pixel(1, 1), Color::white());
    g.set_active_target(b);
    g.clear_color(Color(0, 0, 1, 1));
    EXPECT_EQ(b->pixel(0, 1), Color(0, 0, 1, 1));
    EXPECT_EQ(a->pixel(0, 1), Color::white());
    EXPECT_EQ(g.draw_count(), 1u);
}

}  // namespace
}  // namespace eng
