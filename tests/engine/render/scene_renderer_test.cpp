// The scene renderer's list on its own: what it takes from the scene, in what order, and what it
// batches.
#include "engine/render/scene_renderer.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

// Builds a single slanted quad four vertices in size, its two triangles sharing the diagonal from
// corner 0 to corner 2. It sets positions and indices only, which is enough to give a renderer
// something to list.
MeshPtr box() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 2, 1}, {-1, 2, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// The name is how the tests recognise a draw item, since order() reports material names; the
// shader is left null because nothing here draws.
MaterialPtr material(const char* name, int queue) {
    auto m = std::make_shared<Material>(nullptr, name);
    m->render_queue = queue;
    return m;
}

// Each test gets a fresh world with one tagged main camera at the origin, so an object's z is its
// distance along the view.
class SceneRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& cam = world.scene().create("MainCamera");
        cam.set_tag(Camera::kMainCameraTag);
        cam.add_component<Camera>();  // at the origin, looking along +z
    }
    MeshRenderer& mesh_at(const char* name, Vec3 at, const MaterialPtr& m) {
        GameObject& o = world.scene().create(name);
        o.transform().set_position(at);
        o.add_component<MeshHolder>(box());
        return o.add_component<MeshRenderer>(m);
    }
    // Every call builds the list anew, so a test can change the scene and call it again to see the
    // effect.
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const DrawItem& i : renderer.build().items) names.push_back(i.material->name);
        return names;
    }

    World world;
    // Declared after the world it refers to, so it is constructed after it and destroyed before
    // it.
    SceneRenderer renderer{world};
};

// Objects are created in an order that differs from the expected one, so creation order alone
// cannot pass. The later queue's mesh is the farthest at z 40 yet follows both transparent ones,
// because the queue outranks distance. The blob shadows appear as one item between the opaque and
// the transparent meshes.
TEST_F(SceneRendererTest, OpaqueNearFirstTransparentFarFirstThenOverlayByOrder) {
    mesh_at("far", {0, 0, 30}, material("opaque far", Material::kOpaqueQueue));
    mesh_at("near", {0, 0, 10}, material("opaque near", Material::kOpaqueQueue));
    mesh_at("tnear", {0, 0, 10}, material("transparent near", Material::kTransparentQueue));
    mesh_at("tfar", {0, 0, 30}, material("transparent far", Material::kTransparentQueue));
    mesh_at("later", {0, 0, 40}, material("later queue", Material::kTransparentQueue + 100));
    // The higher sort order is added first, and both overlay materials have queue 0, so only
    // sort_order can put -5 before 5 and the overlay last.
    for (int sort : {5, -5}) {
        auto& o = world.scene().create("ui").add_component<OverlayRenderer>();
        o.sort_order = sort;
        const Vertex tri[3] = {};
        o.add(tri, material(sort < 0 ? "overlay back" : "overlay front", 0));
    }
    EXPECT_EQ(order(), (std::vector<std::string>{"opaque near", "opaque far", "BlobShadow",
                                                 "transparent far", "transparent near",
                                                 "later queue", "overlay back", "overlay front"}));
}

TEST_F(SceneRendererTest,
       TakesOnlyLiveEnabledRenderersOnActiveObjectsAndOnlyTheOverlayWithoutACamera) {
    MeshRenderer& a = mesh_at("a", {0, 0, 10}, material("a", Material::kOpaqueQueue));
    MeshRenderer& b = mesh_at("b", {0, 0, 12}, material("b", Material::kOpaqueQueue));
    MeshRenderer& c = mesh_at("c", {0, 0, 14}, material("c", Material::kOpaqueQueue));
    // Shadows would add a BlobShadow item to the list, as in the test above, and hide what is
    // being compared.
    a.cast_shadows = b.cast_shadows = c.cast_shadows = false;
    b.set_enabled(false);
    c.game_object().set_active(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"a"}));
    // No frame runs between the destruction and the next build: the object must be gone from the
    // list at once.
    world.scene().destroy(a.game_object());
    EXPECT_TRUE(order().empty());
    world.scene().create("ui").add_component<OverlayRenderer>().add(std::vector<Vertex>(3));
    world.scene().destroy(*world.scene().find("MainCamera"));
    // This mesh is live, enabled and active, so the missing camera is the only reason for it to be
    // left out.
    mesh_at("d", {0, 0, 10}, material("d", Material::kOpaqueQueue));
    const DrawList& list = renderer.build();
    EXPECT_FALSE(list.has_camera);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].queue, DrawQueue::Overlay);
}

TEST_F(SceneRendererTest, ParticlesOfOneMaterialAreOneItemAndLinesAreRibbons) {
    // Both systems hold this same material object, which is what lets their particles share one
    // item.
    MaterialPtr spray = material("spray", Material::kTransparentQueue);
    for (float x : {-2.0f, 2.0f}) {
        GameObject& o = world.scene().create("fx");
        o.transform().set_position({x, 0, 10});
        auto& fx = o.add_component<ParticleSystem>();
        fx.material = spray;
        fx.emit(3);
    }
    auto& line = world.scene().create("line").add_component<LineRenderer>();
    const Vec3 pts[3] = {{0, 0, 10}, {1, 0, 10}, {1, 1, 10}};
    line.set_positions(pts, 3);
    const DrawList& list = renderer.build();
    ASSERT_EQ(list.items.size(), 2u);
    // The order of the two items is not part of the test, so each is picked out by its material.
    const DrawItem* fx = list.items[0].material == spray ? &list.items[0] : &list.items[1];
    const DrawItem* ribbon = fx == &list.items[0] ? &list.items[1] : &list.items[0];
    EXPECT_EQ(fx->count, 6u * 6u);      // six particles of both systems, six vertices each
    EXPECT_EQ(ribbon->count, 2u * 6u);  // two segments
    // The line was given no material of its own, so it falls back to the renderer's default.
    EXPECT_EQ(ribbon->material, renderer.default_line_material);
}

}  // namespace
}  // namespace eng
