/*
 * Drives a snow field through its life: built when the gameplay-start event is raised, cut by
 * clips, rebuilt by a second raise, and destroyed with its game object. Most tests follow one
 * order: make a scene, make a field with optional settings changed before the build, raise the
 * event, cut, then measure. A cut is judged by the remaining snow area, the wall mesh's version
 * and vertex count, and the painted render target with its draw count. The scene owns the events,
 * the engrave switch and the target that the field works with, so tests steer the field through
 * them.
 */
#include "game/snow/destructible_trunk.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "tests/game/snow/field/snow_scene.h"

namespace game {
namespace {

using testing::CountSubject;
using testing::PolygonClip;
using testing::SnowScene;

// Field coordinates to clip-plane points (the scene's field corner is (10, 20)).
eng::Vec2 at(float x, float y) {
    return {10.0f + x, 20.0f + y};
}

// Calls the field directly instead of going through the terrain manager, so no other field is
// touched. The clip is taken by value, so passing a PaintedClip would slice off its brush; tests
// that check painting call ExecuteClip themselves.
void Cut(DestructibleTrunk& trunk, PolygonClip clip, ClipType type) {
    trunk.ExecuteClip(clip, type);
}

// A clip that reports a brush mesh, so the cut is painted into the face.
class PaintedClip : public PolygonClip {
  public:
    explicit PaintedClip(const PolygonClip& shape) : PolygonClip(shape) {
        brush = std::make_shared<eng::Mesh>();
        // Brush vertices come from the polygon's own integer points converted back to floats, so
        // the painted area matches the area cut from the snow.
        for (const IntPoint& p : polygon) {
            const eng::Vec2 f = VectorEx::ToVector2f(p);
            brush->vertices.emplace_back(f.x, f.y, 0.0f);
            brush->normals.emplace_back(0.0f, 0.0f, 0.0f);
        }
        // Two triangles fanned from point 0. This needs a polygon of at least four points and
        // fills just the first four, which suits the squares used here.
        brush->triangles = {0, 1, 2, 0, 2, 3};
    }
    eng::MeshPtr GetMesh() const override { return brush; }
    eng::MeshPtr brush;
};

TEST(DestructibleTrunk, BuildsOnGameplayStart) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk([](DestructibleTrunk& t) {
        t.offset = {0.5f, 0.0f, 0.25f};
    });
    EXPECT_TRUE(trunk.grid.blocks.empty()) << "nothing is built before gameplay starts";
    // Black differs from the white expected below, so a build that forgot to clear the target
    // would be noticed.
    s.target->clear(eng::Color::black());

    s.startGameplay.raise();
    ASSERT_EQ(trunk.grid.blocks.size(), 12u);
    EXPECT_FLOAT_EQ(trunk.grid.width, 8.0f);
    EXPECT_FLOAT_EQ(trunk.blockBounds(), 8.0f);
    EXPECT_EQ(CountSubject(&trunk), 1u);

    ASSERT_TRUE(trunk.faceVisual && trunk.edgeVisual);
    EXPECT_EQ(trunk.faceVisual->name(), "FaceVisual");
    EXPECT_EQ(trunk.edgeVisual->name(), "EdgeVisual");
    EXPECT_EQ(trunk.faceVisual->transform().parent(), trunk.meshParents.get());
    EXPECT_EQ(trunk.edgeVisual->transform().local_position(), eng::Vec3(0.5f, 0.0f, 0.25f));
    // With an offset y of 0, the face lies 0.13 below the walls while x and z stay the same.
    EXPECT_EQ(trunk.faceVisual->transform().local_position(), eng::Vec3(0.5f, -0.13f, 0.25f));

    // The top is one quad over the whole field, textured with the render target, cleared white.
    const eng::Mesh& quad = *trunk.faceMesh;
    // The corner opposite the origin: 4 columns of 2 units give 8, and 3 rows of 2 units give 6.
    EXPECT_EQ(quad.vertices[2], eng::Vec3(8.0f, 6.0f, 0.0f));
    EXPECT_EQ(quad.triangles, (std::vector<std::uint32_t>{0, 1, 3, 3, 1, 2}));
    auto* faceRenderer = trunk.faceVisual->get_component<eng::MeshRenderer>();
    ASSERT_NE(faceRenderer, nullptr);
    EXPECT_TRUE(faceRenderer->has_own_material());
    EXPECT_EQ(faceRenderer->drawn_material()->get_texture("_MainTex"), s.target);
    EXPECT_FALSE(faceRenderer->cast_shadows || faceRenderer->receive_shadows);
    EXPECT_EQ(s.target->pixel(10, 10), eng::Color::white());

    // The walls are the navigation source.
    auto* holder = trunk.edgeVisual->get_component<eng::MeshHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mesh(), trunk.grid.edgeMesh);
    // Two wall vertices per polygon point: an uncut block has 4 corners, so 8 vertices, times 12
    // blocks. The mesh itself may hold more, hence the looser check on the next line.
    EXPECT_EQ(trunk.grid.VertexCount(), 12u * 8u);
    EXPECT_GE(holder->mesh()->vertices.size(), 12u * 8u);
    auto* source = trunk.edgeVisual->get_component<eng::NavMeshSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->is_active_and_enabled());
}

TEST(DestructibleTrunk, BuildClearsTheFaceTargetEvenWithoutFaceMaterial) {
    SnowScene s;
    s.MakeTrunk([](DestructibleTrunk& t) { t.faceMaterial = nullptr; });
    s.target->clear(kFaceCut);  // an earlier level's cuts
    s.startGameplay.raise();
    EXPECT_EQ(s.target->pixel(30, 20), kFaceSnow);
}

TEST(DestructibleTrunk, RebuildReplacesVisualsAndLeavesNoDanglingSubject) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    // A reference that turns false once its object is destroyed, so it can be tested after the
    // rebuild where a raw pointer would dangle.
    const eng::Ref<eng::GameObject> oldFace = trunk.faceVisual;
    ASSERT_TRUE(s.world.scene().find("FaceVisual"));
    Cut(trunk, PolygonClip::Square(at(3, 3), 0.5f), ClipType::Sub);
    ASSERT_LT(s.SnowArea(trunk), 48.0);

    s.startGameplay.raise();
    EXPECT_FALSE(oldFace) << "the earlier build's visuals are destroyed";
    EXPECT_TRUE(trunk.faceVisual);
    EXPECT_NEAR(s.SnowArea(trunk), 48.0, 1e-9) << "a rebuild starts from full snow";
    EXPECT_EQ(CountSubject(&trunk), 2u) << "each build adds the field again";

    s.world.scene().destroy(trunk.game_object());
    // Destruction is deferred, so a frame has to run before the subject count and the listener
    // count can drop to zero.
    s.world.frame(1.0f / 60.0f);
    EXPECT_EQ(CountSubject(&trunk), 0u);
    // A clip after the field is gone reaches nothing (ASan would report a stale subject).
    PolygonClip clip = PolygonClip::Square(at(3, 3), 0.5f);
    DestructibleTerrainManager::Instance().Clip(clip, ClipType::Sub);
    // The field has also dropped its subscription; otherwise a later raise would call into a
    // destroyed object.
    EXPECT_EQ(s.startGameplay.listener_count(), 0u);
}

TEST(DestructibleTrunk, CutsOnlyWhileEngravingIsAllowedAndPaintsTheFace) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    PaintedClip hole(PolygonClip::Square(at(3, 3), 0.5f));
    // Taken after the build, so the comparisons below count just the draws caused by the cuts.
    const std::uint64_t draws = s.graphics.draw_count();

    s.allowEngrave.set(false);
    trunk.ExecuteClip(hole, ClipType::Sub);
    EXPECT_NEAR(s.SnowArea(trunk), 48.0, 1e-9);
    EXPECT_EQ(s.graphics.draw_count(), draws);

    s.allowEngrave.set(true);
    const std::uint64_t version = trunk.grid.edgeMesh->version();
    trunk.ExecuteClip(hole, ClipType::Sub);
    // A square of half size 0.5 has area 1, and 48 - 1 = 47.
    EXPECT_NEAR(s.SnowArea(trunk), 47.0, 1e-9);
    EXPECT_GT(trunk.grid.edgeMesh->version(), version);
    // The hole spans 2.5 to 3.5 on both axes, inside the single block from 2 to 4. It adds 4
    // points to that block and so 8 wall vertices; a hole across a block border would give another
    // count.
    EXPECT_EQ(trunk.grid.VertexCount(), 12u * 8u + 8u);
    // Field (3, 3) of 8 x 6 is pixel (24, 24) of 64 x 48: painted; a far corner is not.
    EXPECT_EQ(s.graphics.draw_count(), draws + 2);
    EXPECT_EQ(s.target->pixel(24, 24), kFaceCut);
    EXPECT_EQ(s.target->pixel(2, 2), kFaceSnow);
}

TEST(DestructibleTrunk, ClipOutsideTheFieldChangesNothing) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    const std::uint64_t version = trunk.grid.edgeMesh->version();
    const std::uint64_t draws = s.graphics.draw_count();
    // The first point is so large that, scaled to integer clip coordinates, it exceeds 64 bits.
    // The last two miss narrowly: x from 8.5 to 9.5 lies past the width of 8, and y from -3.5 to
    // -2.5 lies below 0.
    for (eng::Vec2 far :
         {eng::Vec2(1e30f, 1e30f), eng::Vec2(-1e9f, 21.0f), at(9.0f, 3.0f), at(3.0f, -3.0f)}) {
        PaintedClip clip(PolygonClip::Square(far, 0.5f));
        trunk.ExecuteClip(clip, ClipType::Sub);
    }
    EXPECT_NEAR(s.SnowArea(trunk), 48.0, 1e-9);
    // An unchanged version shows that the walls were not even rebuilt, which equal snow area alone
    // would not prove.
    EXPECT_EQ(trunk.grid.edgeMesh->version(), version);
    EXPECT_EQ(s.graphics.draw_count(), draws);
}

TEST(DestructibleTrunk, ClearingRaisesOnceAndSurvivesRebuild) {
    SnowScene s;
    int raised = 0;
    s.loamCleared.add_listener(&raised, &raised, [&] { ++raised; });
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    // Reaches from -2 to 10 in x and from -3 to 9 in y, so it covers the whole 8 by 6 field.
    const PolygonClip all = PolygonClip::Square(at(4, 3), 6.0f);
    // Centred on the field's corner, so just its 3 by 3 quarter overlaps the snow.
    const PolygonClip half = PolygonClip::Square(at(0, 0), 3.0f);

    Cut(trunk, half, ClipType::Sub);
    EXPECT_EQ(raised, 0);
    Cut(trunk, all, ClipType::Sub);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(trunk.isCleared);
    EXPECT_TRUE(trunk.grid.edgeMesh->vertices.empty());
    Cut(trunk, all, ClipType::Sub);
    EXPECT_EQ(raised, 1);

    // Snow put back and cleared again, or a rebuild: no second raise.
    Cut(trunk, half, ClipType::Add);
    // The 3 by 3 patch returns split over four blocks: 2x2, 1x2, 2x1 and 1x1, together 9. Adding
    // snow does not spill outside the field, although the clip does.
    EXPECT_NEAR(s.SnowArea(trunk), 4.0 + 2.0 + 2.0 + 1.0, 1e-9);
    Cut(trunk, all, ClipType::Sub);
    s.startGameplay.raise();
    // The rebuild brings the snow back but keeps the flag, and that is why the next full cut stays
    // silent.
    EXPECT_TRUE(trunk.isCleared);
    Cut(trunk, all, ClipType::Sub);
    EXPECT_EQ(raised, 1);
    // The listener captures a local that is destroyed before the scene, so it is removed while
    // both still exist.
    s.loamCleared.remove_listener(&raised, &raised);
}

TEST(DestructibleTrunk, InvisibleFieldIsStillCut) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk([](DestructibleTrunk& t) { t.isVisible = false; });
    s.startGameplay.raise();
    ASSERT_TRUE(trunk.faceVisual && trunk.edgeVisual);
    EXPECT_FALSE(trunk.faceVisual->active_self());
    EXPECT_FALSE(trunk.edgeVisual->active_self());
    Cut(trunk, PolygonClip::Square(at(3, 3), 0.5f), ClipType::Sub);
    EXPECT_NEAR(s.SnowArea(trunk), 47.0, 1e-9);
    // Hiding switches off just the two visual objects; the grid and its walls are kept up to date
    // as in a visible field.
    EXPECT_EQ(trunk.grid.VertexCount(), 12u * 8u + 8u);
}

TEST(DestructibleTrunk, UnbuildableOrUnwiredFieldReportsAndCutsNothing) {
    struct Case {
        const char* name;
        // A plain function pointer, so the settings lambdas in the table must not capture
        // anything.
        void (*configure)(DestructibleTrunk&);
        const char* message;
    };
    const Case cases[] = {
        {"zero block size", [](DestructibleTrunk& t) { t.blockSize = 0.0f; }, "blockSize"},
        {"no columns", [](DestructibleTrunk& t) { t.resolutionX = 0; }, "resolutionX"},
        {"no rows", [](DestructibleTrunk& t) { t.resolutionY = -3; }, "resolutionY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnowScene s;
        int raised = 0;
        s.loamCleared.add_listener(&raised, &raised, [&] { ++raised; });
        DestructibleTrunk& trunk = s.MakeTrunk(c.configure);
        eng::log::Capture log;
        s.startGameplay.raise();
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_TRUE(trunk.grid.blocks.empty());
        // Large enough to cover any field of these sizes. With no blocks, a check that no snow is
        // left would hold trivially, so this makes sure that emptiness is not reported as
        // clearing.
        Cut(trunk, PolygonClip::Square(at(3, 3), 50.0f), ClipType::Sub);
        EXPECT_EQ(raised, 0) << "an unbuilt field is not a cleared one";
        s.loamCleared.remove_listener(&raised, &raised);
    }

    // Missing wiring is reported once at the build; cuts without allowEngrave do nothing.
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk([](DestructibleTrunk& t) {
        t.allowEngrave = nullptr;
        t.OnLoamCleared = nullptr;
        t.renderer = nullptr;
    });
    eng::log::Capture log;
    s.startGameplay.raise();
    s.startGameplay.raise();
    // Two builds, one message: the second raise must not repeat the report. The single message
    // lists all the missing fields together.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("allowEngrave OnLoamCleared renderer"), std::string::npos);
    Cut(trunk, PolygonClip::Square(at(4, 3), 6.0f), ClipType::Sub);
    EXPECT_NEAR(s.SnowArea(trunk), 48.0, 1e-9);
    // Cutting everything with engraving allowed but nothing to tell: no crash, no message.
    eng::Variable<bool> allow("allow", true);
    // Wired after the build, yet the next cut obeys it, so the pointer is read at cut time rather
    // than remembered from the build.
    trunk.allowEngrave = &allow;
    Cut(trunk, PolygonClip::Square(at(4, 3), 6.0f), ClipType::Sub);
    EXPECT_TRUE(trunk.isCleared);
}

// A fresh grid built once and handed to many fields: each field starts from a copy of it, cuts
// only its copy, and a grid of other sizes than the field's is not taken.
TEST(DestructibleTrunk, AFieldStartsFromACopyOfASharedFreshGridOfItsSizes) {
    auto fresh = [](std::int32_t columns) {
        auto g = std::make_shared<TrunkGrid>();
        g->edgeMesh = std::make_shared<eng::Mesh>();
        // With 4 columns this matches the scene's default field: 12 blocks of size 2.
        g->Initialize(2.0f, columns, 3, 1.0f);
        g->UpdateEdgeMesh();
        return g;
    };
    const std::shared_ptr<const TrunkGrid> shared = fresh(4);
    // Copied by value, so a later write into the shared mesh would show up as a difference.
    const std::vector<eng::Vec3> sharedWalls = shared->edgeMesh->vertices;

    SnowScene own, copied;
    DestructibleTrunk& built = own.MakeTrunk();
    DestructibleTrunk& trunk =
        copied.MakeTrunk([&](DestructibleTrunk& t) { t.initialGrid = shared; });
    own.startGameplay.raise();
    copied.startGameplay.raise();
    ASSERT_EQ(trunk.grid.blocks.size(), built.grid.blocks.size());
    // Compares pointers: the field must own a separate mesh object. The next two lines compare
    // contents with a field that built its grid itself.
    EXPECT_NE(trunk.grid.edgeMesh, shared->edgeMesh);
    EXPECT_EQ(trunk.grid.edgeMesh->vertices, built.grid.edgeMesh->vertices);
    EXPECT_EQ(trunk.grid.edgeMesh->triangles, built.grid.edgeMesh->triangles);
    EXPECT_EQ(trunk.edgeVisual->get_component<eng::MeshHolder>()->mesh(), trunk.grid.edgeMesh);

    // The same cut goes to both fields, so a copied grid must behave just like one built in place,
    // not merely look the same at the start.
    for (DestructibleTrunk* t : {&built, &trunk})
        Cut(*t, PolygonClip::Square(at(3, 3), 0.5f), ClipType::Sub);
    EXPECT_EQ(trunk.grid.edgeMesh->vertices, built.grid.edgeMesh->vertices);
    EXPECT_EQ(trunk.grid.VertexCount(), 12u * 8u + 8u);
    // Still the uncut count, while the copy above has gained 8: the cut did not reach the shared
    // grid.
    EXPECT_EQ(shared->VertexCount(), 12u * 8u);
    EXPECT_EQ(shared->edgeMesh->vertices, sharedWalls);
    EXPECT_NEAR(copied.SnowArea(trunk), 47.0, 1e-9);

    // The next build starts from the shared grid again, untouched by the cut.
    copied.startGameplay.raise();
    EXPECT_NEAR(copied.SnowArea(trunk), 48.0, 1e-9);

    SnowScene other;
    // Five columns would give 15 blocks, so the 12 expected below show that the field built its
    // own grid instead.
    DestructibleTrunk& wider =
        other.MakeTrunk([&](DestructibleTrunk& t) { t.initialGrid = fresh(5); });
    other.startGameplay.raise();
    EXPECT_EQ(wider.grid.blocks.size(), 12u) << "a grid of other sizes is not taken";
}

TEST(DestructibleTrunk, DestroyedFieldIgnoresCuts) {
    SnowScene s;
    DestructibleTrunk& trunk = s.MakeTrunk();
    s.startGameplay.raise();
    s.world.scene().destroy(trunk.game_object());
    // Destruction is deferred, but the field counts as gone at once.
    Cut(trunk, PolygonClip::Square(at(3, 3), 0.5f), ClipType::Sub);
    // No frame has run since the destroy call, so the field's memory is still there to be
    // measured.
    EXPECT_NEAR(s.SnowArea(trunk), 48.0, 1e-9);
}

}  // namespace
}  // namespace game
