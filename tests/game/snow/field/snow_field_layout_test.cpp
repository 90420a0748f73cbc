// A field placed from one ground rectangle: a cut at a ground point opens the walls around that
// same point in the world, and the face's texture coordinate there is where the brush paints.
#include "game/snow/snow_field_layout.h"

#include <gtest/gtest.h>

#include "tests/game/snow/field/snow_scene.h"

namespace game {
namespace {

using testing::PolygonClip;
using testing::SnowScene;

TEST(SnowFieldLayout, ClipPlaneRoundTrip) {
    EXPECT_EQ(ToClipPlane({3.0f, 7.0f, -10.3f}), eng::Vec2(3.0f, 0.0f));
    EXPECT_EQ(FromClipPlane({3.0f, 0.0f}, 1.5f), eng::Vec3(3.0f, 1.5f, -10.3f));
}

TEST(SnowFieldLayout, CutWallsAndFaceAgreeWithTheGround) {
    SnowScene s;
    const SnowFieldRect rect{{-6.0f, 4.0f}, 0.5f, 2.0f, 4, 3, 1.0f};
    const SnowFieldPlacement place = PlaceSnowField(rect);
    DestructibleTrunk& trunk = s.MakeTrunk([&](DestructibleTrunk& t) {
        t.transform().set_position(place.trunkPosition);
        t.meshParents->set_position(place.meshParentsPosition);
        t.meshParents->set_rotation(place.meshParentsRotation);
        t.offset = place.offset;
    });
    s.startGameplay.raise();

    // A square hole around the ground point (-1, 0.5, 7), inside block (2, 1).
    const eng::Vec3 ground(-1.0f, 0.5f, 7.0f);
    PolygonClip hole = PolygonClip::Square(ToClipPlane(ground), 0.4f);
    trunk.ExecuteClip(hole, ClipType::Sub);
    const DestructibleBlock& block = trunk.grid.Block(2, 1);
    ASSERT_EQ(block.polygons.size(), 2u);
    ASSERT_EQ(block.subVertices.size(), 16u);

    // The hole's walls (the block's second outline) stand around the ground point, from the
    // ground up to the snow's top.
    const eng::Transform& edge = trunk.edgeVisual->transform();
    for (std::size_t i = 8; i < 16; ++i) {
        const eng::Vec3 w = edge.transform_point(block.subVertices[i]);
        EXPECT_NEAR(std::fabs(w.x - ground.x), 0.4f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(w.z - ground.z), 0.4f, 1e-4f) << i;
        EXPECT_NEAR(w.y, i % 2 == 0 ? rect.groundY + rect.depth : rect.groundY, 1e-5f) << i;
    }
    // The whole field's walls cover exactly the rectangle.
    const eng::Vec3 far = edge.transform_point(trunk.grid.Block(3, 2).subVertices[6]);
    EXPECT_NEAR(far.x, 2.0f, 1e-5f);
    EXPECT_NEAR(far.z, 10.0f, 1e-5f);

    // The face quad spans the rectangle too (in x and z; the face is lifted off the walls by
    // its fixed shift), and its texture coordinate at a point is the brush's (p - origin) / size.
    const eng::Transform& face = trunk.faceVisual->transform();
    const eng::Vec3 corner = face.transform_point(trunk.faceMesh->vertices[2]);
    EXPECT_NEAR(corner.x, 2.0f, 1e-5f);
    EXPECT_NEAR(corner.y, rect.groundY + rect.depth, 1e-5f);
    const eng::Vec2 uv =
        (ToClipPlane(ground) - trunk.Origin()) / eng::Vec2(trunk.grid.width, trunk.grid.height);
    EXPECT_NEAR(uv.x, (ground.x - rect.groundMin.x) / 8.0f, 1e-6f);
    EXPECT_NEAR(uv.y, (ground.z - rect.groundMin.y) / 6.0f, 1e-6f);
}

}  // namespace
}  // namespace game
