/*
 * Exercises a snow mask that is wiped by stamping a brush into its green channel. Make builds a
 * started mask in a small world; the tests then send texture coordinates or world positions to it
 * and compare pixels, remaining amount, upload version and the completion count. A stamp
 * multiplies mask green by brush green, lowers the amount by what was lost, and may cross the
 * threshold that finishes the mask for good. The last stamp position is kept between calls, so the
 * order of hits matters. Separate tests cover the settings check and the timed column-by-column
 * wipe.
 */
#include "game/snow/dirt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace game {
namespace {

using eng::Color;
using eng::Vec2;

// Greens are multiples of 1/4 so every product and sum below is exact in float and double.
eng::TexturePtr MakeMask(int w, int h, float green = 1.0f) {
    return std::make_shared<eng::Texture>(w, h, eng::TextureFormat::Rgba8, Color(0, green, 0, 1));
}

// A 16 x 16 brush whose green is 0 (wipe) in its left half, 0.5 (halve) in the right half and
// 1 (keep) in its last row.
eng::TexturePtr MakeBrush() {
    auto b = std::make_shared<eng::Texture>(16, 16, eng::TextureFormat::Rgba8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            b->set_pixel(x, y, Color(1, y == 15 ? 1.0f : (x < 8 ? 0.0f : 0.5f), 1, 1));
    return b;
}

// Sums in double, so the total stays exact for greens in quarters and can be compared with ==
// against the tracked amount.
double GreenSum(const eng::Texture& t) {
    double s = 0;
    for (const Color& c : t.pixels()) s += c.g;
    return s;
}

// The texture coordinate of mask pixel (x, y)'s centre.
Vec2 Uv(const Dirt& d, int x, int y) {
    // The half keeps the coordinate in the middle of the pixel, so a small rounding error in the
    // division cannot move the hit to a neighbouring pixel.
    return {(x + 0.5f) / d.dirtMaskTexture->width(), (y + 0.5f) / d.dirtMaskTexture->height()};
}

// The completion counter is shared by every mask a test makes, while renderer refers only to the
// one made last.
struct DirtFixture : ::testing::Test {
    eng::World world;
    eng::MaterialPtr shared = std::make_shared<eng::Material>(nullptr, "SlotSnow");
    eng::MeshRenderer* renderer = nullptr;
    eng::TexturePtr brush = MakeBrush();
    int cleaned = 0;

    // A slot's mask, started: 256 x 256 unless told, checkerboard of full and half snow.
    Dirt& Make(eng::TexturePtr base = nullptr, int minAmount = 90) {
        if (!base) {
            base = MakeMask(256, 256);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    if ((x + y) % 2) base->set_pixel(x, y, Color(0, 0.5f, 0, 1));
        }
        eng::GameObject& o = world.scene().create("Slot");
        renderer = &o.add_component<eng::MeshRenderer>(shared);
        Dirt& d = o.add_component<Dirt>();
        // All fields are set before the first frame, because that frame starts the component,
        // which then copies the material and base mask and counts the snow.
        d.material = shared;
        d.meshRenderer = renderer;
        d.dirtMaskTextureBase = base;
        d.minAmountToFullClean = minAmount;
        d.OnCleanDirt.add(this, nullptr, [this] { ++cleaned; });
        world.frame(0.02f);
        return d;
    }
    // Runs before the fixture's members are destroyed, so the objects go while the world and the
    // counter captured by their callback still exist.
    void TearDown() override { world.scene().destroy_all(); }
};

TEST_F(DirtFixture, StartMakesPrivateCopiesAndCountsTheSnow) {
    Dirt& d = Make();
    EXPECT_NE(d.material, shared);
    EXPECT_EQ(renderer->drawn_material(), d.material);
    EXPECT_EQ(d.material->get_texture("_DirtMask"), d.dirtMaskTexture);
    // The shared material must stay untouched, or slots drawn with it would show each other's
    // mask.
    EXPECT_FALSE(shared->has_property("_DirtMask"));
    EXPECT_EQ(d.material->get_int("_isFullCleaned", -1), 0);

    ASSERT_NE(d.dirtMaskTexture, d.dirtMaskTextureBase);
    EXPECT_EQ(d.dirtMaskTexture->width(), 256);
    EXPECT_EQ(d.dirtMaskTexture->pixel(3, 4), d.dirtMaskTextureBase->pixel(3, 4));
    // Each of the 256 rows holds 128 pairs of a full and a half pixel, so the total is 256 * 128 *
    // 1.5 = 49152.
    EXPECT_EQ(d.dirtAmountTotal, 256.0f * 128.0f * 1.5f);
    EXPECT_EQ(d.dirtAmount, d.dirtAmountTotal);
    EXPECT_EQ(d.CleanPercentage(), 0.0f);
}

TEST_F(DirtFixture, StampRemovesExactlyWhatTheMaskLoses) {
    // Centred inside, over each border and over two corners ((0, 0) itself is too close to the
    // start position to stamp): pixels outside the mask are skipped, the amount drops by exactly
    // the green the mask lost, and nothing outside the 64 x 64 stamp moves.
    struct Case {
        int x, y;
    } cases[] = {{128, 128}, {10, 128}, {250, 128}, {128, 3}, {128, 255}, {2, 12}, {255, 255}};
    for (const Case& c : cases) {
        // A new mask for each case puts the last stamp position back at (0, 0) and the snow back
        // to full.
        Dirt& d = Make();
        // Takes whatever upload is pending from the start, so the region checked below describes
        // the stamp alone.
        d.dirtMaskTexture->take_upload();
        // Copies the texture itself, not the pointer, because the stamp edits the mask in place.
        const eng::Texture before = *d.dirtMaskTexture;
        const auto version = d.dirtMaskTexture->version();
        d.CleanAtTextureCoord(Uv(d, c.x, c.y), brush);
        const eng::Texture& after = *d.dirtMaskTexture;
        // The 16-pixel brush is drawn four times larger, so a stamp reaches from 32 pixels before
        // the hit to 31 after it. For the hit (10, 128) the corner is (-22, 96), and clipping
        // leaves x = 0, y = 96, width 42, height 64.
        const int x0 = c.x - 32, y0 = c.y - 32;
        const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
        EXPECT_EQ(after.pending_region(), (eng::PixelRect{cx0, cy0, std::min(x0 + 64, 256) - cx0,
                                                          std::min(y0 + 64, 256) - cy0}));

        const double lost = GreenSum(before) - GreenSum(after);
        // Without this, a stamp that did nothing would pass the next check as zero equals zero.
        EXPECT_GT(lost, 0.0) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<double>(d.dirtAmountTotal - d.dirtAmount), lost) << c.x << "," << c.y;
        EXPECT_EQ(d.CleanPercentage(), (1.0f - d.dirtAmount / d.dirtAmountTotal) * 100.0f);
        EXPECT_EQ(after.version(), version + 1) << "one upload per stamp";
        EXPECT_EQ(d.lastPaintPixelPosition, glm::ivec2(c.x, c.y));

        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool inside = x >= x0 && x < x0 + 64 && y >= y0 && y < y0 + 64;
                const float m = before.pixel(x, y).g;
                if (!inside) {
                    ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
                    continue;
                }
                // Each brush pixel covers 4 x 4 mask pixels, counted from the unclipped corner. A
                // border therefore crops the brush instead of shifting it: with x0 = -22, mask
                // column 0 reads brush column 22 / 4 = 5.
                const float b = brush->pixel((x - x0) / 4, (y - y0) / 4).g;
                ASSERT_EQ(after.pixel(x, y), Color(0, b * m, 0, 1)) << x << "," << y;
            }
        world.scene().destroy_all();
    }
}

TEST_F(DirtFixture, HitsCloserThanFourteenPixelsToTheLastStampDoNothing) {
    // The percentage cannot exceed 100, so a threshold of 101 keeps completion from interfering
    // with the steps.
    Dirt& d = Make(nullptr, 101);
    // The distance is the sum of both axis offsets, not the straight line: (14, 0) to (20, 8) is 6
    // + 8 = 14 and stamps, though the straight distance is 10. A skipped hit does not become the
    // new reference: (13, 8) is compared with (20, 8), giving 7, whereas from (27, 14) it would be
    // 20 and stamp.
    struct Step {
        int x, y;
        bool stamps;
    } steps[] = {{7, 6, false},   {0, 13, false}, {14, 0, true}, {20, 8, true},
                 {27, 14, false}, {13, 8, false}, {6, 8, true}};
    for (const Step& s : steps) {
        const float amount = d.dirtAmount;
        const auto version = d.dirtMaskTexture->version();
        d.CleanAtTextureCoord(Uv(d, s.x, s.y), brush);
        EXPECT_EQ(d.dirtMaskTexture->version() != version, s.stamps) << s.x << "," << s.y;
        EXPECT_EQ(d.dirtAmount != amount, s.stamps) << s.x << "," << s.y;
    }
    EXPECT_EQ(d.lastPaintPixelPosition, glm::ivec2(6, 8));
}

TEST_F(DirtFixture, CrossingTheThresholdWipesTheMaskAndReportsOnce) {
    // A brush that wipes everything: each stamp clears 64 x 64 of a 128 x 128 full mask, 25 %.
    auto wipe =
        std::make_shared<eng::Texture>(16, 16, eng::TextureFormat::Rgba8, Color(0, 0, 0, 1));
    Dirt& d = Make(MakeMask(128, 128), 40);
    // Covers pixels 0 to 63 on both axes, 4096 of 16384; the next stamp takes columns 64 to 127 of
    // the same rows and brings the total to 50 %, past the threshold of 40.
    d.CleanAtTextureCoord(Uv(d, 32, 32), wipe);
    EXPECT_EQ(d.CleanPercentage(), 25.0f);
    EXPECT_FALSE(d.isFullCleaned);
    EXPECT_EQ(cleaned, 0);

    d.CleanAtTextureCoord(Uv(d, 96, 32), wipe);
    EXPECT_TRUE(d.isFullCleaned);
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(d.CleanPercentage(), 50.0f) << "keeps the value that crossed";
    EXPECT_EQ(d.GetDirtAmount(), 50.0f);
    // Completion clears the half of the mask that no stamp has touched as well.
    for (const Color& c : d.dirtMaskTexture->pixels()) ASSERT_EQ(c, Color(0, 0, 0, 1));
    // Completion is recorded on the component; the material's integer keeps the 0 it got at the
    // start.
    EXPECT_EQ(d.material->get_int("_isFullCleaned", -1), 0);

    const auto version = d.dirtMaskTexture->version();
    // This quarter was never stamped and lies 128 pixels from the last hit, so it is the finished
    // state, not the distance rule, that stops the call.
    d.CleanAtTextureCoord(Uv(d, 32, 96), wipe);
    d.CleanAtTextureCoord(std::nullopt, wipe);
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(d.CleanPercentage(), 50.0f);
    EXPECT_EQ(d.dirtMaskTexture->version(), version);
}

TEST_F(DirtFixture, ZeroThresholdCompletesOnTheFirstCallNotCutShort) {
    // The threshold test is inclusive: 0 % cleaned already reaches a threshold of 0. A hit that is
    // too close returns before that test, while a miss goes on to it.
    Dirt& d = Make(nullptr, 0);
    d.CleanAtTextureCoord(Uv(d, 5, 5), brush);  // too close to (0, 0)
    EXPECT_FALSE(d.isFullCleaned);
    d.CleanAtTextureCoord(std::nullopt, brush);  // a miss still runs the test
    EXPECT_TRUE(d.isFullCleaned);
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(d.CleanPercentage(), 0.0f);
}

// With no snow at all, the usual formula would divide 0 by 0, and a NaN percentage would never
// compare as reaching the threshold.
TEST_F(DirtFixture, ASnowlessMaskCountsAsCleanNotAsNaN) {
    Dirt& d = Make(MakeMask(32, 32, 0.0f), 85);
    EXPECT_EQ(d.dirtAmountTotal, 0.0f);
    d.CleanAtTextureCoord(std::nullopt, brush);
    EXPECT_EQ(d.CleanPercentage(), 100.0f);
    EXPECT_TRUE(d.isFullCleaned);
    EXPECT_EQ(cleaned, 1);
}

TEST(DirtSettings, LevelLoadRejectsMasksThatCouldNeverBeClean) {
    auto good = MakeMask(8, 8, 0.25f), zero = MakeMask(8, 8, 0.0f), brush = MakeBrush();
    // A valid pointer to a texture without pixels must be refused just like a null one.
    auto empty = std::make_shared<eng::Texture>(0, 4);
    struct Case {
        const eng::Texture* base;
        const eng::Texture* brush;
        int mult;
        const char* field;  // null: accepted
    } cases[] = {
        {good.get(), brush.get(), 4, nullptr},
        {good.get(), brush.get(), 1, nullptr},
        {good.get(), brush.get(), 64, nullptr},
        {nullptr, brush.get(), 4, "dirtMaskTextureBase"},
        {zero.get(), brush.get(), 4, "dirtMaskTextureBase"},
        {good.get(), nullptr, 4, "dirtBrush"},
        {good.get(), empty.get(), 4, "dirtBrush"},
        {good.get(), brush.get(), 0, "mult"},
        {good.get(), brush.get(), 65, "mult"},
    };
    // Accepted multipliers run from 1 to 64 inclusive, so 0 and 65 sit just outside each end.
    for (const Case& c : cases) {
        eng::Result<void> r = Dirt::ValidateSettings(c.base, c.brush, c.mult);
        EXPECT_EQ(r.ok(), c.field == nullptr) << (c.field ? c.field : "ok") << " " << c.mult;
        // The error is read only when there is one, and the null field of an accepted case is
        // never compared as a string.
        if (!r.ok() && c.field) {
            EXPECT_EQ(r.error().field, c.field);
        }
    }
}

TEST_F(DirtFixture, SmoothCleanWipesElevenColumnsABatch) {
    // 32 columns: batches of 11 uploaded after columns 10 and 21, a pause of 1 / 3 s after each,
    // then the last 10 columns and one final upload.
    Dirt& d = Make(MakeMask(32, 4), 101);
    const auto version = d.dirtMaskTexture->version();
    const float amount = d.dirtAmount;
    // Looks at the bottom row only, since the wipe goes by whole columns, and reads the live
    // texture at each call.
    auto wiped = [&](int x) { return d.dirtMaskTexture->pixel(x, 3) == Color(0, 0, 0, 1); };

    // The routine runs up to its first pause inside this call, so columns 0 to 10 are wiped before
    // any frame passes.
    d.start_routine(d.SmoothClean());
    EXPECT_TRUE(wiped(10));
    EXPECT_FALSE(wiped(11));
    EXPECT_EQ(d.dirtMaskTexture->version(), version + 1);

    world.run_frames(3, 0.1f);  // 0.3 s: still pausing
    EXPECT_FALSE(wiped(11));
    // The fourth frame brings the wait to 0.4 s, past 1 / 3 s, and releases columns 11 to 21.
    world.run_frames(1, 0.1f);
    EXPECT_TRUE(wiped(21));
    EXPECT_FALSE(wiped(22));
    world.run_frames(4, 0.1f);
    EXPECT_TRUE(wiped(31));
    EXPECT_EQ(d.dirtMaskTexture->version(), version + 3);
    // The timed wipe changes pixels only; the tracked amount and the finished flag stay as they
    // were.
    EXPECT_EQ(d.dirtAmount, amount);
    EXPECT_FALSE(d.isFullCleaned);

    // Narrower than one batch: done at once, one upload.
    Dirt& narrow = Make(MakeMask(5, 3), 101);
    const auto v = narrow.dirtMaskTexture->version();
    narrow.start_routine(narrow.SmoothClean());
    EXPECT_EQ(narrow.dirtMaskTexture->pixel(4, 2), Color(0, 0, 0, 1));
    EXPECT_EQ(narrow.dirtMaskTexture->version(), v + 1);
}

TEST_F(DirtFixture, TryCleanStampsWhereTheGroundRayHits) {
    // A 10 x 10 ground quad on layer 3 from world (0, 0, 0) to (10, 0, 10), uv = (x, z) / 10.
    eng::PhysicsSystem physics(world);
    auto ground = std::make_shared<eng::Mesh>();
    ground->vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    ground->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles are wound so that the cross product of their edges points to +y, towards the
    // robot position above them.
    ground->triangles = {0, 2, 1, 0, 3, 2};
    eng::GameObject& g = world.scene().create("Ground");
    g.set_layer(3);
    g.add_component<eng::MeshCollider>(ground);

    // Two slots over the same ground both stamp at the texture coordinate below the robot.
    Dirt& a = Make();
    Dirt& b = Make();
    a.dirtLayerMask = b.dirtLayerMask = 1u << 3;
    a.TryClean(eng::Vec3(2.5f, 0.3f, 7.5f), brush);
    b.TryClean(eng::Vec3(2.5f, 0.3f, 7.5f), brush);
    // World (2.5, 7.5) over a 10-unit quad is uv (0.25, 0.75), and times 256 that is pixel (64,
    // 192).
    EXPECT_EQ(a.lastPaintPixelPosition, glm::ivec2(64, 192));
    EXPECT_EQ(b.lastPaintPixelPosition, glm::ivec2(64, 192));
    EXPECT_LT(a.dirtAmount, a.dirtAmountTotal);

    // A mask without the ground's layer, or a robot off the ground, misses: nothing is stamped.
    Dirt& c = Make();
    c.dirtLayerMask = 1u << 4;
    c.TryClean(eng::Vec3(2.5f, 0.3f, 7.5f), brush);
    a.TryClean(eng::Vec3(-20.0f, 0.3f, 7.5f), brush);
    EXPECT_EQ(c.dirtAmount, c.dirtAmountTotal);
    EXPECT_EQ(a.lastPaintPixelPosition, glm::ivec2(64, 192));
    // The physics system is local to this body and ends before TearDown runs, so the collider is
    // destroyed here while that system still exists.
    world.scene().destroy_all();
}

}  // namespace
}  // namespace game
