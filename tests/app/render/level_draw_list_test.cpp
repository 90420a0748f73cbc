// Every shipped level drawn headless on the null device: the frame's list holds the renderers of
// everything on screen with their materials, and what is destroyed leaves the next frame's list.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "app/templates/visual_bindings.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "game/content/game_shadings.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/destructible_trunk.h"
#include "game/snow/dirt.h"

namespace plow {
namespace {

namespace prop = eng::material_property;

std::vector<LevelData> ShippedLevels() {
    auto set = LoadLevelSetFile("assets/levels/set.json");
    EXPECT_TRUE(set) << set.error().message();
    std::vector<LevelData> out;
    for (LoadedLevel& l : LoadLevels(set.value()))
        if (l.data) out.push_back(std::move(*l.data));
    return out;
}

// Items by material name, instances counted under their shared material's name.
std::map<std::string, int> ByMaterial(const eng::DrawList& list) {
    std::map<std::string, int> n;
    for (const eng::DrawItem& i : list.items) {
        std::string name = i.material ? i.material->name : "?";
        if (auto at = name.find(" (Instance)"); at != std::string::npos) name.resize(at);
        ++n[name];
    }
    return n;
}

const eng::DrawItem* ItemOf(const eng::DrawList& list, const eng::GameObject& o) {
    for (const eng::DrawItem& i : list.items)
        if (i.source && &i.source->game_object() == &o) return &i;
    return nullptr;
}

TEST(LevelDrawList, EveryShippedLevelShowsEachPartWithItsMaterial) {
    const std::vector<LevelData> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 12u);
    for (std::size_t index = 0; index < levels.size(); ++index) {
        SCOPED_TRACE(levels[index].file);
        const LevelData& l = levels[index];
        MainSceneOptions o;
        o.forceLevel = static_cast<int>(index);
        MainScene scene(levels, o);
        eng::NullDevice device;
        scene.set_render_device(&device);
        for (int i = 0; i < 30; ++i) scene.frame();
        const eng::DrawList& list = scene.renderer().list();
        ASSERT_TRUE(list.has_camera);
        const auto n = ByMaterial(list);
        EXPECT_EQ(n.at("Ground"), 1);
        EXPECT_EQ(n.at("Surroundings"), 1);
        EXPECT_EQ(n.at("Car"), static_cast<int>(l.slots.size()));
        EXPECT_EQ(n.at("Slot"), static_cast<int>(l.slots.size()));
        EXPECT_EQ(n.at("SlotHint"), static_cast<int>(l.slots.size()));
        EXPECT_EQ(n.at("Robot"), 1);  // one of the two looks at a time
        EXPECT_EQ(n.at("SnowFace"), 1);
        EXPECT_EQ(n.at("SnowEdge"), 1);
        EXPECT_EQ(n.at("SnowCover"), 1);
        EXPECT_EQ(n.at("BlobShadow"), 1);  // every blob in one draw
        EXPECT_EQ(n.count("Obstacle") ? n.at("Obstacle") : 0, static_cast<int>(l.obstacles.size()));
        EXPECT_EQ(n.count("Battery") ? n.at("Battery") : 0, static_cast<int>(l.batteries.size()));
        EXPECT_EQ(n.count("TollBooth") ? n.at("TollBooth") : 0, l.tollBooth ? 2 : 0);
        // The interface: one overlay item a texture run of its canvas.
        EXPECT_EQ(list.count(eng::DrawQueue::Overlay), scene.ui().canvas->mesh().batches().size());
        EXPECT_GT(list.count(eng::DrawQueue::Overlay), 0u);
        EXPECT_EQ(n.count("Aim"), 0u);  // shown only while aiming
        EXPECT_EQ(device.stats().draw_calls, list.items.size());

        // The snow's face shows the face render target; each bay its own mask.
        game::LevelController* c = scene.controller();
        ASSERT_NE(c, nullptr);
        const game::DestructibleTrunk* snow =
            c->game_object()
                .transform()
                .parent()
                ->game_object()
                .get_component_in_children<game::DestructibleTrunk>();
        ASSERT_TRUE(snow && snow->faceVisual);
        const eng::DrawItem* face = ItemOf(list, *snow->faceVisual);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->material->shading, game::shading::SnowFace);
        EXPECT_EQ(face->queue, eng::DrawQueue::Transparent);
        EXPECT_NE(face->material->get_texture(prop::kMainTex), nullptr);
        // Its cover: the same quad and target, depth only, before every other opaque item.
        ASSERT_FALSE(list.items.empty());
        const eng::DrawItem& cover = list.items.front();
        EXPECT_EQ(cover.material->shading, game::shading::SnowCover);
        EXPECT_EQ(cover.mesh, face->mesh);
        EXPECT_EQ(cover.model, face->model);
        EXPECT_EQ(cover.material->get_texture(prop::kMainTex),
                  face->material->get_texture(prop::kMainTex));
        EXPECT_EQ(cover.material->get_int(prop::kColorMask, -1), 0);
        for (const auto& slot : c->ParkingSlots) {
            const eng::DrawItem* bay = ItemOf(list, slot->dirt->meshRenderer->game_object());
            ASSERT_NE(bay, nullptr);
            EXPECT_EQ(bay->material, slot->dirt->material);
            EXPECT_EQ(bay->material->get_texture(game::shading_property::kDirtMask),
                      slot->dirt->dirtMaskTexture);
            EXPECT_EQ(bay->material->get_int(game::shading_property::kIsFullCleaned, -1), 0);
        }
    }
}

TEST(LevelDrawList, OrderIsOpaqueNearFirstThenTransparentFarFirstThenOverlay) {
    MainSceneOptions o;
    o.forceLevel = 12;
    MainScene scene(ShippedLevels(), o);
    for (int i = 0; i < 30; ++i) scene.frame();
    const eng::DrawList& list = scene.renderer().build();
    ASSERT_FALSE(list.items.empty());
    for (std::size_t i = 1; i < list.items.size(); ++i) {
        const eng::DrawItem &a = list.items[i - 1], &b = list.items[i];
        ASSERT_LE(a.queue, b.queue);
        if (a.queue != b.queue || a.order != b.order) continue;
        if (a.queue == eng::DrawQueue::Opaque) {
            EXPECT_LE(a.depth, b.depth);
        } else if (a.queue == eng::DrawQueue::Transparent) {
            EXPECT_GE(a.depth, b.depth);
        }
    }
}

TEST(LevelDrawList, ADestroyedOrHiddenObjectLeavesTheNextFramesList) {
    MainSceneOptions o;
    o.forceLevel = 12;
    MainScene scene(ShippedLevels(), o);
    eng::NullDevice device;
    scene.set_render_device(&device);
    for (int i = 0; i < 30; ++i) scene.frame();
    game::LevelController* c = scene.controller();
    ASSERT_NE(c, nullptr);
    eng::GameObject& car = c->Vehicles[0]->game_object();
    const std::size_t before = scene.renderer().list().items.size();
    ASSERT_NE(ItemOf(scene.renderer().list(), car), nullptr);
    scene.world().scene().destroy(car);
    scene.frame();
    EXPECT_EQ(ItemOf(scene.renderer().list(), car), nullptr);
    EXPECT_EQ(ByMaterial(scene.renderer().list()).at("Car"),
              static_cast<int>(c->Vehicles.size()) - 1);
    EXPECT_LT(scene.renderer().list().items.size(), before);
    // Hidden robot (as at the level's end): its body leaves the list too.
    c->ShovelBot->game_object().set_active(false);
    scene.frame();
    EXPECT_EQ(ByMaterial(scene.renderer().list()).count("Robot"), 0u);
}

TEST(LevelDrawList, AimingShowsTheIndicatorAndTheSlidePreview) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene(ShippedLevels(), o);
    eng::NullDevice device;
    scene.set_render_device(&device);
    eng::ScriptedInput script;
    script.down(1.5f, {270, 300}).move(1.7f, {270, 420});
    scene.set_input_feed(&script);
    for (int i = 0; i < 130; ++i) scene.frame();
    const auto n = ByMaterial(scene.renderer().list());
    EXPECT_EQ(n.count("Aim") ? n.at("Aim") : 0, 3);  // ring, body, head
    // The straight dotted line alone: no arc's line under it.
    EXPECT_EQ(n.count("TrajectoryLine"), 0u);
    const int dots = n.count("TrajectoryDot") ? n.at("TrajectoryDot") : 0;
    EXPECT_GT(dots, 1);
    EXPECT_LE(dots, SlidePreview::kMaxDots);
    scene.set_input_feed(nullptr);
}

// The aim indicator's pivot leaves the robot's tree at start (it follows the robot's position
// only); it must still go with its level, or every load would leave one more behind.
TEST(LevelDrawList, ReloadsLeaveNoAimIndicatorsBehind) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene(ShippedLevels(), o);
    auto pivots = [&] {
        int n = 0;
        for (eng::GameObject* g : scene.world().scene().objects()) n += g->name() == "aimPivot";
        return n;
    };
    for (int i = 0; i < 30; ++i) scene.frame();
    const int first = pivots();
    EXPECT_EQ(first, 2);  // one for each of the robot's looks
    for (int reload = 0; reload < 3; ++reload) {
        scene.gameManager().LevelRetry();
        for (int i = 0; i < 30; ++i) scene.frame();
    }
    EXPECT_EQ(pivots(), first);
}

}  // namespace
}  // namespace plow
