// The GL device drawing draw lists in an offscreen window: materials' properties, uploads that
// follow changes, the opaque and overlay paths, and the shaders' ES 3.0 subset.
#include "platform/sdl_gl/gl_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/render/scene_renderer.h"
#include "game/content/game_content.h"
#include "game/content/game_shadings.h"
#include "platform/sdl_gl/gl_shaders.h"
#include "platform/sdl_gl/sdl_window.h"

namespace eng {
namespace {

// The corners sit at -1 and 1 in x and y, so under the fixture's identity matrices the quad covers
// the whole window. Each call builds a new mesh, so a test can edit one quad's vertices without
// moving another. z is 0, which is nearer than the 0.5 some tests give a second quad.
MeshPtr full_screen_quad() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// The tint comes out unlit, so a channel of 1 reads back as 255. The queue number decides whether
// add() files the item as opaque or transparent.
MaterialPtr unlit(Color tint, int queue = Material::kOpaqueQueue) {
    auto m = std::make_shared<Material>();
    m->shading = Shading::Unlit;
    m->render_queue = queue;
    m->set_color(material_property::kTint, tint);
    return m;
}

class GlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto w = SdlWindow::create({"test", 200, 100, false, false, false});
        ASSERT_TRUE(w) << w.error().message();
        window = std::move(*w);
        auto d = GlDevice::create(game::SharedGameContent().shadings);
        ASSERT_TRUE(d) << d.error().message();
        device = std::move(*d);
        list.viewport = window->drawable_size();
        list.has_camera = true;  // identity matrices: mesh coordinates are clip coordinates
    }
    void TearDown() override {
        device.reset();
        window.reset();
    }
    DrawItem& add(const MeshPtr& mesh, const MaterialPtr& m) {
        DrawItem& i = list.items.emplace_back();
        i.mesh = mesh;
        i.material = m;
        i.queue = m->transparent() ? DrawQueue::Transparent : DrawQueue::Opaque;
        return i;
    }
    std::array<std::uint8_t, 4> draw_and_read(int x, int y) {
        device->draw(list);
        list.items.clear();
        return device->read_back().at(x, y);
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlDevice> device;
    DrawList list;
};

TEST_F(GlDeviceTest, DrawsMaterialsAndFollowsMeshAndTextureChanges) {
    MeshPtr quad = full_screen_quad();
    MaterialPtr red = unlit({1, 0, 0, 1});
    add(quad, red);
    EXPECT_EQ(draw_and_read(100, 50), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));

    // A changed mesh is uploaded again: the quad shrinks to the left half.
    for (Vec3& v : quad->vertices) v.x = v.x > 0.0f ? 0.0f : v.x;
    quad->mark_changed();
    add(quad, red);
    // The quad now spans clip x from -1 to 0, which is pixel columns 0 to 99 of 200. Column 150 is
    // therefore bare, while column 50 is still red.
    EXPECT_EQ(draw_and_read(150, 50)[0], 0);
    add(quad, red);
    EXPECT_EQ(draw_and_read(50, 50)[0], 255);

    // "_MainTex": the whole image on first use, then only the region marked as changed.
    quad = full_screen_quad();
    // Two texels across 200 pixels put the seam at column 100, so the columns read below, 10, 180
    // and 190, lie far from it on either side.
    auto tex = std::make_shared<Texture>(2, 1, TextureFormat::Rgba8, Color(0, 0, 1, 1));
    MaterialPtr textured = unlit(Color::white());
    textured->set_texture(material_property::kMainTex, tex);
    add(quad, textured);
    EXPECT_EQ(draw_and_read(180, 50)[2], 255);
    tex->set_pixel(1, 0, Color(0, 1, 0, 1));
    tex->set_pixel(0, 0, Color(1, 1, 1, 1));  // changed but not marked: stays as uploaded
    // The region is the single texel at (1, 0), one wide and one high.
    tex->apply({1, 0, 1, 1});
    add(quad, textured);
    const auto right = draw_and_read(190, 50);
    add(quad, textured);
    const auto left = draw_and_read(10, 50);
    EXPECT_EQ(right[1], 255);
    EXPECT_EQ(right[2], 0);
    // Red would be 255 here if the unmarked white texel had been uploaded along with its
    // neighbour.
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[2], 255);
    // Six frames of one item each have been drawn by now, so a count of 1 shows that the stats
    // cover the last draw alone.
    EXPECT_EQ(device->stats().draw_calls, 1u);
}

TEST_F(GlDeviceTest, OpaqueIgnoresAlphaTransparentBlendsAndTheOverlayIgnoresDepth) {
    MeshPtr quad = full_screen_quad();
    // Opaque: no blending, whatever the alpha.
    add(quad, unlit({0, 1, 0, 0}));
    EXPECT_EQ(draw_and_read(100, 50)[1], 255);
    // Transparent: half of the red over the green below it.
    add(quad, unlit({0, 1, 0, 1}));
    add(quad, unlit({1, 0, 0, 0.5f}, Material::kTransparentQueue));
    const auto mixed = draw_and_read(100, 50);
    // Red contributes 0.5 * 255 = 127.5 and green keeps the other half, also 127.5. The tolerance
    // of 2 accepts rounding either way.
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_NEAR(mixed[1], 127, 2);
    // A depth switch of Always draws behind-the-scene geometry over it; the overlay is in pixels.
    auto behind = full_screen_quad();
    // Depth 0.5 is farther than the blue quad's 0, so an ordinary depth test would hide this one.
    for (Vec3& v : behind->vertices) v.z = 0.5f;
    add(quad, unlit({0, 0, 1, 1}));
    MaterialPtr always = unlit({1, 1, 0, 1});
    always->set_int(material_property::kZTest, static_cast<int>(CompareFunction::Always));
    add(behind, always);
    // An overlay item has no mesh: first and count pick a run of the list's own vertices, here all
    // three.
    DrawItem& o = list.items.emplace_back();
    o.queue = DrawQueue::Overlay;
    o.material = unlit({1, 0, 1, 1});
    o.first = 0;
    o.count = 3;
    // These positions are pixels from the bottom-left corner. Image row 97 of 100 is about 2
    // pixels up, so the point read at (2, 97) is well inside the triangle with legs of 20.
    list.vertices = {{{0, 0, 0}}, {{20, 0, 0}}, {{0, 20, 0}}};
    // Two pixels of the same frame are needed, so this draws and reads back directly instead of
    // through draw_and_read.
    device->draw(list);
    const RgbaImage img = device->read_back();
    EXPECT_EQ(img.at(100, 50), (std::array<std::uint8_t, 4>{255, 255, 0, 255}));
    EXPECT_EQ(img.at(2, 97),
              (std::array<std::uint8_t, 4>{255, 0, 255, 255}));  // bottom-left corner
}

// The snow's cover writes depth and no colour ("_ColorMask" 0) where its texture's red is at least
// half: what lies behind is turned away there and drawn elsewhere, and the next frame's clear and
// draws write colour again.
TEST_F(GlDeviceTest, SnowCoverHidesWhatLiesBehindWholeSnowAndWritesNoColour) {
    auto snow = std::make_shared<Texture>(2, 1, TextureFormat::Rgba8, Color(1, 1, 1, 1));
    snow->set_pixel(1, 0, Color(0.2f, 0.2f, 0.2f, 1));  // right half cut
    auto cover = std::make_shared<Material>();
    cover->shading = game::shading::SnowCover;
    cover->render_queue = Material::kOpaqueQueue - 100;
    cover->set_int(material_property::kColorMask, 0);
    cover->set_texture(material_property::kMainTex, snow);
    auto behind = full_screen_quad();
    for (Vec3& v : behind->vertices) v.z = 0.5f;
    list.clear_color = Color(0, 0, 1, 1);
    add(full_screen_quad(), cover);
    add(behind, unlit({1, 0, 0, 1}));
    device->draw(list);
    list.items.clear();
    RgbaImage img = device->read_back();
    EXPECT_EQ(img.at(20, 50), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));  // clear colour
    EXPECT_EQ(img.at(180, 50), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));

    list.clear_color = Color(0, 1, 0, 1);
    add(behind, unlit({1, 1, 0, 1}));
    img = (device->draw(list), device->read_back());
    EXPECT_EQ(img.at(20, 50), (std::array<std::uint8_t, 4>{255, 255, 0, 255}));
    list.items.clear();
    img = (device->draw(list), device->read_back());
    EXPECT_EQ(img.at(20, 50), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
}

// "_ZTest" picks the comparison of a quad drawn behind an opaque one; an item's own texture
// stands in for its material's.
TEST_F(GlDeviceTest, DepthComparisonsAndItemTextures) {
    MeshPtr front = full_screen_quad();
    auto behind = full_screen_quad();
    for (Vec3& v : behind->vertices) v.z = 0.5f;
    struct Case {
        int ztest;  // 0: none
        bool shows;
    } cases[] = {{0, false},
                 {static_cast<int>(CompareFunction::LessEqual), false},
                 {static_cast<int>(CompareFunction::Never), false},
                 {static_cast<int>(CompareFunction::Greater), true},
                 {static_cast<int>(CompareFunction::Always), true}};
    for (const Case& c : cases) {
        // The front quad is blue and the one behind is yellow, so the red channel alone tells
        // whether the rear quad passed. With depths 0.5 against 0, Greater passes and LessEqual
        // fails.
        add(front, unlit({0, 0, 1, 1}));
        MaterialPtr m = unlit({1, 1, 0, 1});
        // For 0 the property is left unset, which tests the material's default comparison.
        if (c.ztest) m->set_int(material_property::kZTest, c.ztest);
        add(behind, m);
        EXPECT_EQ(draw_and_read(100, 50)[0], c.shows ? 255 : 0) << "_ZTest " << c.ztest;
    }
    MaterialPtr textured = unlit(Color::white());
    textured->set_texture(material_property::kMainTex,
                          std::make_shared<Texture>(1, 1, TextureFormat::Rgba8, Color(1, 0, 0, 1)));
    // The material's texture is red and the item's is green, so a red value of 0 below means the
    // item's texture won.
    add(front, textured).texture =
        std::make_shared<Texture>(1, 1, TextureFormat::Rgba8, Color(0, 1, 0, 1));
    const auto drawn = draw_and_read(100, 50);
    EXPECT_EQ(drawn[0], 0);
    EXPECT_EQ(drawn[1], 255);
}

// A lit face takes the sun and both ambients on the side the camera sees, whichever way its
// normal points, and one material drawn with and without a texture in the same frame shades
// both halves (its programs for each are told apart).
TEST_F(GlDeviceTest, LitFacesAreLitOnTheirSeenSideWithAndWithoutATexture) {
    list.eye = {0, 0, 5};
    list.light_direction = {0, 0, 1};
    list.light_color = {0.5f, 0.25f, 0.125f};
    list.sky_ambient = {0.2f, 0.2f, 0.2f};
    list.ground_ambient = {0.1f, 0.1f, 0.1f};
    auto lit = std::make_shared<Material>();
    lit->shading = Shading::Lit;
    // A normal across the sky and ground (y = 0) gets their mean: 0.15, plus the whole sun.
    const Color light(0.65f, 0.4f, 0.275f);
    const float grey = 128.0f / 255.0f;
    auto grey_texture =
        std::make_shared<Texture>(1, 1, TextureFormat::Rgba8, Color(grey, grey, grey, 1));
    for (const float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing > 0 ? "normal toward the camera" : "normal away from it");
        auto half = [&](float x0, float x1) {
            auto m = std::make_shared<Mesh>();
            m->vertices = {{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}};
            m->normals.assign(4, Vec3(0, 0, facing));
            m->uv.assign(4, Vec2(0.5f));
            m->triangles = {0, 1, 2, 0, 2, 3};
            return m;
        };
        add(half(-1, 0), lit);
        add(half(0, 1), lit).texture = grey_texture;
        device->draw(list);
        list.items.clear();
        const RgbaImage img = device->read_back();
        const auto plain = img.at(50, 50), textured = img.at(150, 50);
        const float want[3] = {light.r, light.g, light.b};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(plain[k], want[k] * 255.0f, 1.0f) << k;
            EXPECT_NEAR(textured[k], want[k] * grey * 255.0f, 1.0f) << k;
        }
    }
}

TEST_F(GlDeviceTest, ReleasesCacheEntriesOfMeshesAndTexturesThatAreGone) {
    {
        // The material, mesh and texture have no owner outside this block and the list's items.
        // Clearing the items and leaving the block therefore ends the test's hold on them.
        MaterialPtr m = unlit(Color::white());
        m->set_texture(material_property::kMainTex, std::make_shared<Texture>(1, 1));
        add(full_screen_quad(), m);
        device->draw(list);
        EXPECT_EQ(device->cached_meshes(), 1u);
        EXPECT_EQ(device->cached_textures(), 1u);
        list.items.clear();
    }
    // The list is empty, but the draw is still needed: the counts are expected to fall by the end
    // of the next frame, not at the moment the owners go.
    device->draw(list);
    EXPECT_EQ(device->cached_meshes(), 0u);
    EXPECT_EQ(device->cached_textures(), 0u);
}

TEST_F(GlDeviceTest, TrianglesWithIndicesPastTheVerticesDrawNothing) {
    auto bad = full_screen_quad();
    // The quad has vertices 0 to 3, so index 9 points past the end.
    bad->triangles = {0, 1, 9};
    add(bad, unlit({1, 0, 0, 1}));
    EXPECT_EQ(draw_and_read(100, 50)[0], 0);
}

// A bay's three states (snowed, clean, clean but its car cannot reach it) differ by the shape
// of their paint, not only by its colour: the painted pixels differ between each pair.
TEST_F(GlDeviceTest, BayStatesDifferByShapeAsWellAsColour) {
    struct State {
        int clean;
        float reachable;  // < 0: no "_isReachable" property (reads as reachable)
    };
    std::vector<std::vector<bool>> shapes;
    for (State st : {State{0, -1.0f}, State{1, -1.0f}, State{1, 0.0f}}) {
        auto m = std::make_shared<Material>();
        m->shading = game::shading::SlotMarking;
        m->render_queue = Material::kTransparentQueue;
        m->set_vector(game::shading_property::kSize, Vec4(3.0f, 5.5f, 0.0f, 0.0f));
        m->set_int(game::shading_property::kIsFullCleaned, st.clean);
        if (st.reachable >= 0.0f) m->set_float(game::shading_property::kIsReachable, st.reachable);
        add(full_screen_quad(), m);
        device->draw(list);
        list.items.clear();
        const RgbaImage img = device->read_back();
        std::vector<bool> painted;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const auto p = img.at(x, y);
                painted.push_back(p[0] + p[1] + p[2] > 90);
            }
        shapes.push_back(std::move(painted));
    }
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            std::size_t differ = 0;
            for (std::size_t i = 0; i < shapes[a].size(); ++i)
                differ += shapes[a][i] != shapes[b][i];
            EXPECT_GT(differ, shapes[a].size() / 50) << "states " << a << " and " << b;
        }
}

// Every program is also valid GLSL ES 3.00 with only the version line changed.
TEST(GlShaders, AreValidGlslEs300) {
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    const auto dir =
        std::filesystem::temp_directory_path() / ("plow_glsl_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const ShadingLibrary& game = game::SharedGameContent().shadings;
    for (int s = 0; s < static_cast<int>(kFirstRegisteredShading + game.size()); ++s) {
        const auto shading = static_cast<Shading>(s);
        const ShadingModel* model = engine_shading_model(shading);
        if (!model) model = game.find(shading);
        ASSERT_NE(model, nullptr) << s;
        for (const bool textured : {false, true}) {
            const std::string es = fragment_shader_source(GlslDialect::Es300, *model, textured);
            const std::string desktop =
                fragment_shader_source(GlslDialect::Desktop330, *model, textured);
            EXPECT_EQ(es.substr(es.find('\n')), desktop.substr(desktop.find('\n')));
            const std::string name = "s" + std::to_string(s) + (textured ? "t" : "");
            for (auto [ext, text] : {std::pair{".vert", vertex_shader_source(GlslDialect::Es300)},
                                     std::pair{".frag", es}}) {
                const auto path = dir / (name + ext);
                std::ofstream(path) << text;
                EXPECT_EQ(
                    std::system(("glslangValidator " + path.string() + " >/dev/null").c_str()), 0)
                    << path << " is not valid GLSL ES 3.00";
            }
            // Only the snow's cover discards: it is drawn first, so there is no earlier depth for
            // a software rasteriser's early test to keep.
            if (shading != game::shading::SnowCover) {
                EXPECT_EQ(es.find("discard"), std::string::npos) << model->name;
            }
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
