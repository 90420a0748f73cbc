// The robot's per-physics-step work (cut point, mask cleaning, stop detection, ploughing
// effects) allocates nothing. This binary counts the main thread's heap allocations.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/snow/destructible_trunk.h"
#include "game/snow/dirt.h"
#include "tests/game/robot/robot_world.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

using testing::kDt;
using testing::RobotWorld;

eng::MeshPtr Quad(float x0, float z0, float x1, float z1) {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->triangles = {0, 1, 3, 3, 1, 2};
    return m;
}

TEST(ShovelBotStep, SlidingThroughASlotAllocatesNothing) {
    RobotWorld w;
    // Walkable ground for the first half of the slide, then snow (the robot ploughs it), and a
    // slot mask under the whole path.
    auto navData = std::make_shared<eng::NavMeshData>();
    w.nav.add_data(navData);
    w.nav.update_now(navData, w.nav.build_settings(0),
                     {{Quad(-20, -20, 20, 12), eng::Mat4(1.0f), 0}},
                     eng::Bounds{{0, 0, 10}, {80, 20, 80}});
    auto& slot = w.world.scene().create("slot");
    slot.set_tag("Snow");
    slot.transform().set_position({0, 0, 10});
    auto& volume = slot.add_component<eng::BoxCollider>();
    volume.set_size({3, 1, 30});
    volume.set_is_trigger(true);
    auto& ground = w.world.scene().create("slotGround", &slot.transform());
    ground.set_layer(9);
    ground.add_component<eng::MeshCollider>(Quad(-1.5f, -15, 1.5f, 15));
    auto& renderer = ground.add_component<eng::MeshRenderer>(std::make_shared<eng::Material>());
    auto& dirt = slot.add_component<Dirt>();
    dirt.material = renderer.shared_material();
    dirt.meshRenderer = &renderer;
    dirt.dirtLayerMask = 1u << 9;
    dirt.dirtMaskTextureBase =
        std::make_shared<eng::Texture>(64, 256, eng::TextureFormat::Rgba8, eng::Color(0, 1, 0, 1));
    dirt.minAmountToFullClean = 101;  // never completes: every step keeps stamping
    w.assets.snowBrush =
        std::make_shared<eng::Texture>(4, 4, eng::TextureFormat::Rgba8, eng::Color(0, 0.5f, 0, 1));

    // Snow over the second half of the path, so the later steps plough it.
    auto& snow = w.world.scene().create("snow");
    snow.transform().set_position({-20.0f, 12.0f + 10.3f, 0.0f});
    auto& trunk = snow.add_component<DestructibleTrunk>();
    trunk.blockSize = 2.0f;
    trunk.resolutionX = 20;
    trunk.resolutionY = 10;
    trunk.meshParents = &w.world.scene().create("snowVisuals").transform();
    trunk.Init();

    ShovelBot& bot = w.Spawn();
    w.Throw({0.0f, 1.0f});
    w.world.run_frames(10, kDt);
    ASSERT_EQ(bot._dirts.size(), 1u);
    const float before = dirt.cleanPercentage;

    long during = 0;
    for (int frame = 0; frame < 60; ++frame) {
        plowtest::counting = true;
        plowtest::allocations = 0;
        bot.on_physics_step();
        plowtest::counting = false;
        during += plowtest::allocations;
        w.world.frame(kDt);
    }
    EXPECT_EQ(during, 0);
    EXPECT_GT(dirt.cleanPercentage, before);               // the steps measured did stamp
    EXPECT_GT(bot.snowPiecesFXLeft->emitted_total(), 0u);  // and ploughed
    EXPECT_GT(bot.transform().position().z, 14.0f);
}

}  // namespace
}  // namespace game
