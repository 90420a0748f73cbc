#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "game/snow/destructible_trunk_face_renderer.h"
#include "game/snow/face_brush.h"
#include "game/snow/render_texture_extension.h"

namespace game {
namespace {

using eng::Color;
using eng::Vec2;

// A brush as the clip shapes make it: a fan over the outline points in the clip plane, each
// normal the unit direction from the centre.
eng::MeshPtr CircleBrush(Vec2 centre, float radius, int segments = 48) {
    // The outline is a polygon inside the circle. With 48 segments and a radius of 1.2 its edges
    // fall at most 0.0026 units short, under a tenth of a pixel, and corners 0 and 24 lie exactly
    // on the x axis, where At takes its samples.
    auto m = std::make_shared<eng::Mesh>();
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * eng::kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 dir(std::cos(a), std::sin(a));
        m->vertices.emplace_back(centre + dir * radius, 0.0f);
        m->normals.emplace_back(dir, 0.0f);
    }
    // There is no centre vertex: the triangles spread from outline point 0, so 48 points give 46
    // triangles.
    for (int i = 1; i + 1 < segments; ++i)
        m->triangles.insert(m->triangles.end(), {0u, std::uint32_t(i), std::uint32_t(i + 1)});
    return m;
}

// A field of 8 x 8 world units at clip-plane origin (2, 10.3), painted at 256 x 256: one pixel is
// 0.03125 units, fine enough to resolve the 0.1 rim.
constexpr int kRes = 256;

// The origin is deliberately not zero and differs in x and y, so a mapping that forgets to
// subtract it or swaps the axes misses the expected pixels.
struct FaceFixture : ::testing::Test {
    eng::World world;
    eng::Graphics graphics;
    const Vec2 origin{2.0f, 10.3f};
    const Vec2 size{8.0f, 8.0f};
    DestructibleTrunkFaceRenderer* renderer = nullptr;

    void SetUp() override {
        // The service holds the address of the member, so the graphics object has to outlive
        // whatever component uses it.
        world.services().set<eng::Graphics>(&graphics);
        renderer = &world.scene().create("Face").add_component<DestructibleTrunkFaceRenderer>();
        renderer->renderTexture = std::make_shared<eng::RenderTarget>(kRes, kRes);
        renderer->brushMaterial = CreateFaceBrushMaterial();
    }
    // Members die in reverse order, graphics before world. Destroying the objects here lets their
    // clean-up run while the graphics service is still alive.
    void TearDown() override { world.scene().destroy_all(); }

    // The face pixel holding the clip-plane point at distance d from c along +x.
    Color At(Vec2 c, float d) const {
        // For the centre at (3, 5) inside the field and d = 1.25, x is (3 + 1.25) / 8 * 256 = 136
        // and y is 160. The cast drops the fraction, so d = 1.35 gives 139.2 and reads pixel 139.
        // A negative d samples the opposite side.
        Vec2 p = (c + Vec2(d, 0.0f) - origin) / size * static_cast<float>(kRes);
        return renderer->renderTexture->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(FaceFixture, GetRenderTextureClearsToUncutSnowAndLeavesItActive) {
    // The target is filled beforehand, so finding snow afterwards shows that the call cleared it
    // and not merely that a new target looks that way.
    renderer->renderTexture->clear(Color(0.2f, 0.3f, 0.4f, 0.0f));
    auto other = std::make_shared<eng::RenderTarget>(4, 4);
    graphics.set_active_target(other);

    eng::RenderTargetPtr rt = renderer->GetRenderTexture();
    EXPECT_EQ(rt, renderer->renderTexture);
    EXPECT_EQ(graphics.active_target(), rt);
    for (const Color& c : rt->pixels()) ASSERT_EQ(c, kFaceSnow);
    // The target that was active before must not receive the clear: it still holds what a new
    // target holds.
    EXPECT_EQ(other->pixel(0, 0), Color::clear());
}

TEST_F(FaceFixture, SubCutPaintsCoreAndRimAtTheFieldsCoordinates) {
    renderer->GetRenderTexture();
    auto previous = std::make_shared<eng::RenderTarget>(4, 4);
    graphics.set_active_target(previous);

    // At 256 pixels these fractions give column 96 and row 160, the pixel read directly below
    // without the help of At.
    const Vec2 centre = origin + Vec2(3.0f, 5.0f);  // (p - origin) / size = (0.375, 0.625)
    renderer->DrawBrushInTrunkSpace(CircleBrush(centre, 1.2f), origin, size, ClipType::Sub);

    // Drawing has to switch to the face target and then hand back the one that was active, or
    // whatever is drawn next would land on the face.
    EXPECT_EQ(graphics.active_target(), previous);
    EXPECT_EQ(renderer->renderTexture->pixel(96, 160), kFaceCut) << "centre pixel";
    // The three samples bracket both borders for radius 1.2: 1.15 is inside the core, 1.25 is in
    // the rim that ends at 1.3, and 1.35 is past it.
    EXPECT_EQ(At(centre, 1.15f), kFaceCut);
    EXPECT_EQ(At(centre, 1.25f), kFaceEdgeColor) << "inside the rim band";
    EXPECT_EQ(At(centre, 1.35f), kFaceSnow);
    EXPECT_EQ(At(centre, -1.25f), kFaceEdgeColor);
    EXPECT_EQ(renderer->renderTexture->pixel(0, 0), kFaceSnow);
}

TEST_F(FaceFixture, FaceTargetUploadsTheSnowAroundEachTexelInGreen) {
    // After a clear and cuts (one reaching past the field's corner, so clamping counts), every
    // uploaded texel's green is the mean of red 3 texels left, right, above and below: whether
    // the cuts are uploaded one by one or several at once, overlapping ones included, and after
    // a clear with cuts never uploaded.
    auto face = std::make_shared<FaceTarget>(kRes, kRes);
    renderer->renderTexture = face;
    auto expectAround = [&](const char* when) {
        const std::vector<std::uint8_t> bytes = face->quantised();
        auto red = [&](int x, int y) {
            x = std::clamp(x, 0, kRes - 1);
            y = std::clamp(y, 0, kRes - 1);
            return static_cast<int>(bytes[static_cast<std::size_t>(y * kRes + x) * 4]);
        };
        int cut = 0;
        for (int y = 0; y < kRes; ++y)
            for (int x = 0; x < kRes; ++x) {
                const int sum = red(x - 3, y) + red(x + 3, y) + red(x, y - 3) + red(x, y + 3);
                if (bytes[static_cast<std::size_t>(y * kRes + x) * 4 + 1] != (sum + 2) / 4) {
                    ADD_FAILURE() << when << ": " << x << ", " << y;
                    return 0;
                }
                cut += red(x, y) < 255;
            }
        return cut;
    };
    auto sub = [&](Vec2 at, float radius) {
        renderer->DrawBrushInTrunkSpace(CircleBrush(origin + at, radius), origin, size,
                                        ClipType::Sub);
    };
    renderer->GetRenderTexture();
    sub(Vec2(6.0f, 2.0f), 0.8f);
    renderer->GetRenderTexture();  // that cut is cleared before anything uploads it
    EXPECT_EQ(expectAround("after a clear"), 0);
    sub(Vec2(3.0f, 5.0f), 1.2f);
    EXPECT_GT(expectAround("one cut"), 1000);
    sub(Vec2(0.1f, 0.2f), 0.7f);
    sub(Vec2(3.1f, 4.6f), 0.4f);  // inside the first cut's rim
    expectAround("two cuts at once");
    renderer->DrawBrushInTrunkSpace(CircleBrush(origin + Vec2(3.6f, 5.0f), 0.5f), origin, size,
                                    ClipType::Add);
    expectAround("an add");
    // What the face keeps is still its own convention: grey, not the snow around.
    EXPECT_EQ(face->pixel(80, 160), kFaceCut);
}

TEST_F(FaceFixture, AddCutUsesItsOwnPassesAndRestoresSnow) {
    // An Add over a Sub of the same shape: the core is snow again, the rim keeps its trodden
    // edge (max never darkens), and an Add on uncut snow changes nothing.
    renderer->GetRenderTexture();
    // The centres are about 5.7 units apart, so the two shapes with radius 1 and their rims never
    // touch and b shows an Add without any Sub beneath it.
    const Vec2 a = origin + Vec2(2.0f, 2.0f), b = origin + Vec2(6.0f, 6.0f);
    renderer->DrawBrushInTrunkSpace(CircleBrush(a, 1.0f), origin, size, ClipType::Sub);
    renderer->DrawBrushInTrunkSpace(CircleBrush(a, 1.0f), origin, size, ClipType::Add);
    renderer->DrawBrushInTrunkSpace(CircleBrush(b, 1.0f), origin, size, ClipType::Add);

    EXPECT_EQ(At(a, 0.0f), kFaceSnow);
    EXPECT_EQ(At(a, 0.8f), kFaceSnow);
    EXPECT_EQ(At(a, 1.05f), kFaceEdgeColor);
    // The distances visit the centre, the core, the rim band and the outside; the rim band matters
    // most, since an Add must not draw an edge on snow that was never cut.
    for (float d : {0.0f, 0.8f, 1.05f, 1.5f}) EXPECT_EQ(At(b, d), kFaceSnow) << d;
}

TEST_F(FaceFixture, CutAcrossTheFieldBorderPaintsOnlyTheFace) {
    renderer->GetRenderTexture();
    graphics.set_active_target(nullptr);
    // The brush is centred on the corner of the field, so only a quarter of it falls on the
    // texture. The rest has to be clipped, not wrapped to the opposite border.
    renderer->DrawBrushInTrunkSpace(CircleBrush(origin, 1.0f), origin, size, ClipType::Sub);
    EXPECT_EQ(renderer->renderTexture->pixel(0, 0), kFaceCut);
    EXPECT_EQ(At(origin, 0.95f), kFaceCut);
    EXPECT_EQ(At(origin, 1.2f), kFaceSnow);
    EXPECT_EQ(graphics.active_target(), nullptr) << "the screen is active again";

    // A zero field size places nothing; a null mesh paints nothing.
    renderer->GetRenderTexture();
    renderer->DrawBrushInTrunkSpace(CircleBrush(origin, 1.0f), origin, Vec2(0.0f), ClipType::Sub);
    renderer->DrawBrushInTrunkSpace(nullptr, origin, size, ClipType::Sub);
    for (const Color& c : renderer->renderTexture->pixels()) ASSERT_EQ(c, kFaceSnow);
}

TEST_F(FaceFixture, DestructionLeavesTheTargetUncutForTheNextLevel) {
    renderer->GetRenderTexture();
    // A cut of radius 2 in the middle of the field covers a disc 128 pixels wide, so the target is
    // clearly not snow when the renderer goes.
    renderer->DrawBrushInTrunkSpace(CircleBrush(origin + Vec2(4.0f), 2.0f), origin, size,
                                    ClipType::Sub);
    // The shared pointer keeps the target alive and readable after the component that held it is
    // gone.
    eng::RenderTargetPtr rt = renderer->renderTexture;
    world.scene().destroy(renderer->game_object());
    // The check waits for one frame, so a destruction carried out at the end of the frame counts
    // as well.
    world.frame(0.02f);
    for (const Color& c : rt->pixels()) ASSERT_EQ(c, kFaceSnow);
}

TEST(FaceRenderer, WithoutGraphicsClearsButDoesNotPaint) {
    // The fixture is not used here because its SetUp would register the graphics service whose
    // absence is being tested.
    eng::World world;
    eng::log::Capture log;
    auto& r = world.scene().create("Face").add_component<DestructibleTrunkFaceRenderer>();
    r.renderTexture = std::make_shared<eng::RenderTarget>(8, 8);
    r.brushMaterial = CreateFaceBrushMaterial();
    r.GetRenderTexture();
    r.DrawBrushInTrunkSpace(CircleBrush(Vec2(4.0f), 3.0f), Vec2(0.0f), Vec2(8.0f), ClipType::Sub);
    for (const Color& c : r.renderTexture->pixels()) ASSERT_EQ(c, kFaceSnow);
    // The clear and the draw together log a single error, and the capture keeps it for counting.
    EXPECT_EQ(log.errors().size(), 1u);
    world.scene().destroy_all();
}

TEST(RenderTextureExtension, ReadsTheAlphaIntoANewTexture) {
    EXPECT_EQ(RenderTextureExtension::ToTexture2D(nullptr), nullptr);
    auto rt = std::make_shared<eng::RenderTarget>(3, 2);
    // Only the last pixel is written, and the alpha differs from the colour channels, so reading a
    // wrong channel or mixing up x and y would show.
    rt->set_pixel(2, 1, Color(1, 1, 1, 0.5f));
    eng::TexturePtr t = RenderTextureExtension::ToTexture2D(rt);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format(), eng::TextureFormat::Alpha8);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    // The comparison is exact: 0.5 is not a multiple of 1/255, so the value must reach the texture
    // without being rounded to eight bits.
    EXPECT_EQ(t->pixel(2, 1).a, 0.5f);
    EXPECT_EQ(t->pixel(0, 0).a, 0.0f);
    // The copy is made on the CPU side, and the flag tells that the device has yet to receive it.
    EXPECT_TRUE(t->upload_pending());
}

}  // namespace
}  // namespace game
