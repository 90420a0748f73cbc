// The level template inside the main scene: the object tree a level file becomes, the bindings it
// makes, and the scene's wiring of win, fail and retry.
#include "app/main_scene/main_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/autoplay/autoplay.h"
#include "app/templates/level_data.h"
#include "app/templates/level_template.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/content/game_shadings.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/parking/toolbooth.h"
#include "game/parking/vehicle.h"
#include "game/robot/bot_visual.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/dirt.h"
#include "game/snow/toll_booth_clipper.h"
#include "game/ui/battery_ui.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/tutorial_manager.h"

namespace plow {
namespace {

// The extra text goes in just before the closing brace, so it must start with a comma, as in `,
// "cleanThreshold": 80`.
LevelData Level(const std::string& extra = "") {
    const std::string text = R"({
      "name": "Scene test", "charges": 2,
      "ground": {"min": [-10, -30], "max": [10, 14]},
      "snow": {"min": [-10, -8], "columns": 10, "rows": 10},
      "robot": {"position": [0, -11]},
      "slots": [{"position": [-3, 6]}, {"position": [3, 6]}],
      "cars": {"start": [0, -17], "step": [0, -5]},
      "batteries": [[5, -3]],
      "tollBooth": {"position": [4, -17], "laneFrom": [0, -14], "laneTo": [0, -8], "laneWidth": 4})" +
                             extra + "}";
    auto r = ParseLevel(text, "scene.json");
    // The ASSERT macros return without a value and so cannot be used in a function that returns
    // one; a parse error is recorded here with its message instead.
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.value();
}

// Corner i (0 to 7) of the park's ground with its walls, at their foot or their top.
eng::Vec3 ParkCorner(const LevelData& l, int i) {
    return {(i & 1) ? l.groundMax.x + kWallThickness : l.groundMin.x - kWallThickness,
            (i & 2) ? kWallHeight : 0.0f,
            (i & 4) ? l.groundMax.y + kWallThickness : l.groundMin.y - kWallThickness};
}

TEST(MainSceneLevel, TheTemplateBuildsEveryPartWithItsBindings) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({Level()}, o);
    scene.frame();
    scene.frame();
    game::LevelController* c = scene.controller();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->ParkingSlots.size(), 2u);
    ASSERT_EQ(c->Vehicles.size(), 2u);
    ASSERT_TRUE(c->ShovelBot);
    EXPECT_EQ(c->ShovelBot->game_object().tag(), "Player");
    EXPECT_EQ(c->ShovelBot->maxThrowAttempts, 2);
    EXPECT_EQ(scene.GameState().Value(), game::GameState::Playing);
    // Gameplay start paired slot i with car i.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(c->ParkingSlots[i]->vehicle.get(), c->Vehicles[i].get());

    game::ParkingSlot& slot = *c->ParkingSlots[0];
    EXPECT_EQ(slot.game_object().tag(), "Snow");
    ASSERT_TRUE(slot.dirt);
    EXPECT_EQ(slot.dirt->minAmountToFullClean, static_cast<int>(kDefaultCleanThreshold));
    EXPECT_NEAR(slot.parkingTransform->position().x, -3.0f, 1e-5f);
    slot.dirt->OnCleanDirt.raise();  // the mask's clean report reaches the slot
    EXPECT_TRUE(slot.isCleaned);

    EXPECT_EQ(scene.world().scene().find_all_with_tag("Battery").size(), 1u);
    eng::GameObject* boothObject = scene.world().scene().find("TollBooth");
    ASSERT_NE(boothObject, nullptr);
    auto* booth = boothObject->get_component<game::Toolbooth>();
    ASSERT_TRUE(booth && booth->clipper);
    EXPECT_EQ(booth->clipper->diameter, 4.0f);
    EXPECT_EQ(booth->endPoint, eng::Vec3(-4, 0, 9));
    // The level number others show is the played count: 1 on the first level.
    EXPECT_EQ(scene.gameManager().currentLevel, &scene.LevelsPlayed());
    EXPECT_EQ(scene.LevelsPlayed().get(), 1);
}

TEST(MainSceneLevel, TheBaysLookFollowsEveryChangeOfItsStateAndMaterial) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({Level()}, o);
    scene.frame();
    game::ParkingSlot& slot = *scene.controller()->ParkingSlots[0];
    eng::Material& bay = *slot.dirt->material;
    auto child = [&slot](const char* name) -> eng::GameObject* {
        eng::Transform* t = slot.game_object().transform().find(name);
        return t ? &t->game_object() : nullptr;
    };
    eng::GameObject* hintObject = child("Hint");
    eng::GameObject* outline = child("Outline");
    ASSERT_TRUE(hintObject && outline);
    eng::Material& hint = *hintObject->get_component<eng::MeshRenderer>()->material();
    scene.frame();
    EXPECT_EQ(hint.get_texture(game::shading_property::kDirtMask), slot.dirt->dirtMaskTexture);
    EXPECT_TRUE(outline->active_self());
    // Each change reaches the hint by the next frame, however long nothing changed before it.
    bay.set_float(game::shading_property::kIsReachable, 0.0f);
    scene.frame();
    EXPECT_EQ(hint.get_float(game::shading_property::kIsReachable, 1.0f), 0.0f);
    auto mask = std::make_shared<eng::Texture>(4, 4);
    bay.set_texture(game::shading_property::kDirtMask, mask);
    scene.frame();
    EXPECT_EQ(hint.get_texture(game::shading_property::kDirtMask), mask);
    hint.set_int(game::shading_property::kIsFullCleaned, 1);  // written over from outside
    scene.frame();
    EXPECT_EQ(hint.get_int(game::shading_property::kIsFullCleaned), 0);
    slot.isCleaned = true;
    scene.frame();
    EXPECT_EQ(bay.get_int(game::shading_property::kIsFullCleaned), 1);
    EXPECT_EQ(hint.get_int(game::shading_property::kIsFullCleaned), 1);
    EXPECT_FALSE(outline->active_self());
    outline->set_active(true);  // shown from outside: the look hides it again
    scene.frame();
    EXPECT_FALSE(outline->active_self());
}

TEST(MainSceneLevel, AHeadlessFailRetriesTheSameLevelAtOnce) {
    // One charge and no battery leave the robot a single throw. The second level in the scene is
    // there to tell a retry from an advance: moving on would make the current level 1 instead of
    // 0.
    LevelData level = Level();
    level.charges = 1;
    level.batteries.clear();
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({level, Level()}, o);
    int loads = 0, fails = 0;
    scene.OnLevelLoaded().add_listener(&loads, &loads, [&] { ++loads; });
    scene.OnLevelFail().add_listener(&fails, &fails, [&] { ++fails; });
    eng::ScriptedInput script;
    AddSolution(script, {MakeThrow(1.5f, 270.0f, 0.5f)}, 0.0f);  // backwards, into the wall
    scene.set_input_feed(&script);
    // The wait ends on the frame the fail is reported, or gives up after 900 frames. The reload is
    // not finished at that point, hence the two extra frames below.
    ASSERT_TRUE(scene.world().run_until([&] { return fails == 1; }, MainScene::kFrameTime, 900));
    scene.frame();
    scene.frame();
    EXPECT_EQ(loads, 2) << "the retry loads the level again";
    EXPECT_EQ(scene.CurrentLevel().get(), 0);
    EXPECT_EQ(scene.prefs().get_int("LevelIndex"), 0);
    EXPECT_EQ(scene.GameState().Value(), game::GameState::Playing);
    // The script was declared after the scene and is destroyed before it, so the scene must let go
    // of its pointer here.
    scene.set_input_feed(nullptr);
}

TEST(MainSceneLevel, PressingTheRobotSelectsItAndPlaysItsChargeLook) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({Level()}, o);
    scene.world().run_frames(80, MainScene::kFrameTime);  // past the robot's start-up freeze
    game::ShovelBot& bot = *scene.controller()->ShovelBot;
    const eng::Camera* camera = eng::Camera::find_main(scene.world().scene());
    ASSERT_NE(camera, nullptr);
    // Touches are given in screen pixels, so the point to press is found by projecting a spot half
    // a unit above the robot's position through the main camera.
    const eng::Vec3 at =
        camera->world_to_screen_point(bot.transform().position() + eng::Vec3(0, 0.5f, 0));
    // Script times are read on the scene's unscaled clock, which has already run for 80 frames, so
    // they are offsets from now. Three frames reach the press at 0.01 s but not the release at 0.2
    // s; the 15 after them pass it.
    const float now = scene.world().time().unscaled_time;
    eng::ScriptedInput script;
    script.down(now + 0.01f, {at.x, at.y}).up(now + 0.2f, {at.x, at.y});
    scene.set_input_feed(&script);
    scene.world().run_frames(3, MainScene::kFrameTime);
    EXPECT_TRUE(bot.isSelected);
    ASSERT_TRUE(bot.currentBotVisual && bot.currentBotVisual->anim);
    EXPECT_TRUE(bot.currentBotVisual->anim->is_in_state("Charge"));
    scene.world().run_frames(15, MainScene::kFrameTime);
    EXPECT_FALSE(bot.isSelected) << "the touch's end deselects";
    EXPECT_EQ(bot.currentThrowAttempt, 0) << "a tap launches nothing";
    scene.set_input_feed(nullptr);
}

// With a player the progress is saved at once; the next level waits for Next, a retry for Retry.
TEST(MainSceneLevel, APlayersWinIsSavedAtOnceAndTheNextLevelWaitsForNext) {
    // Turning headless off is what makes the scene wait for the buttons; the headless retry above
    // went ahead by itself.
    MainSceneOptions o;
    o.forceLevel = 0;
    o.headless = false;
    MainScene scene({Level(), Level()}, o);
    int loads = 0;
    scene.OnLevelLoaded().add_listener(&loads, &loads, [&] { ++loads; });
    ASSERT_TRUE(scene.world().run_until([&] { return loads == 1; }, MainScene::kFrameTime, 60));
    scene.gameManager().LevelWin();
    // No frame runs between the win and this read, so the index has to be written within the
    // LevelWin call itself.
    EXPECT_EQ(scene.prefs().get_int("LevelIndex"), 1);  // on disk before anything is shown
    // Nothing is pressed for 300 frames, which gives the panel time to appear and shows that the
    // next level does not load by itself.
    scene.world().run_frames(300, MainScene::kFrameTime);
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(scene.ui().winPanel->Shown());
    scene.ui().nextButton->Click();
    ASSERT_TRUE(scene.world().run_until([&] { return loads == 2; }, MainScene::kFrameTime, 60));
    EXPECT_EQ(scene.CurrentLevel().get(), 1);

    // The fail happens on level 1, so the index still being 1 after Retry shows that the same
    // level came back, neither the first nor a later one.
    scene.gameManager().LevelFail();
    scene.world().run_frames(300, MainScene::kFrameTime);
    EXPECT_EQ(loads, 2);
    ASSERT_TRUE(scene.ui().losePanel->Shown());
    scene.ui().retryButton->Click();
    ASSERT_TRUE(scene.world().run_until([&] { return loads == 3; }, MainScene::kFrameTime, 60));
    EXPECT_EQ(scene.CurrentLevel().get(), 1);
}

// The cameras handed to the game manager, and the overview framing the whole park (walls and
// queued cars included) edge to edge on a portrait and on a landscape screen.
TEST(MainSceneCameras, TheOverviewFramesTheWholeParkOnAnyScreenShape) {
    MainSceneOptions o;
    o.forceLevel = 1;  // past the first level, whose hint takes room of its own (below)
    LevelData l = Level();
    l.cars.start = {0.0f, -24.4f};  // the second car's tail stands out past the south wall
    l.cars.step = {0.0f, -5.5f};
    MainScene scene({l, l}, o);
    const SceneCameras& cams = scene.cameras();
    game::GameManager& gm = scene.gameManager();
    EXPECT_EQ(gm.vcam.get(), cams.overview);
    EXPECT_EQ(gm.shovelBotVcam.get(), cams.closeUp);
    EXPECT_EQ(gm.centerPoint.get(), cams.centre);
    EXPECT_EQ(cams.overview->priority(), 13);
    EXPECT_EQ(cams.closeUp->priority(), 0);
    eng::GameObject* rig = scene.world().scene().find("CameraRig");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->get_component<eng::CameraBrain>(), cams.brain);
    eng::Camera* camera = eng::Camera::find_main(scene.world().scene());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->transform().parent(), &rig->transform());

    // Past the first level's close-up and the blend back.
    scene.world().run_frames(360, MainScene::kFrameTime);
    ASSERT_NE(scene.controller(), nullptr);
    const eng::Vec3 centre = scene.controller()->playArea.center;
    EXPECT_EQ(cams.centre->position(), centre);
    EXPECT_EQ(cams.brain->live_camera(), cams.overview);
    EXPECT_EQ(camera->transform().position(), centre + eng::Vec3(0.0f, 54.1f, -36.5f));

    const float tail = -24.4f - 5.5f - kCarLength * 0.5f;
    for (eng::Vec2 screen : {eng::Vec2(540, 960), eng::Vec2(960, 540), eng::Vec2(1600, 600),
                             eng::Vec2(1024, 768), eng::Vec2(844, 390)}) {
        scene.input().set_screen_size(screen);
        camera->pixel_size = screen;  // as the renderer gives it before each frame
        scene.world().frame(MainScene::kFrameTime);
        float reach = 0.0f;  // the farthest corner, as a fraction of the half-screen
        float low = screen.y, high = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const eng::Vec3 corner = ParkCorner(l, i);
            const eng::Vec3 p = camera->world_to_screen_point(corner);
            reach = std::max({reach, std::fabs(p.x / screen.x * 2.0f - 1.0f),
                              std::fabs(p.y / screen.y * 2.0f - 1.0f)});
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        // A long park on a landscape screen: the interface leaves it most of the height.
        if (screen.x > screen.y) {
            EXPECT_GE((high - low) / screen.y, 0.72f) << screen.x << " x " << screen.y;
        }
        for (float x : {-kCarWidth * 0.5f, kCarWidth * 0.5f}) {
            const eng::Vec3 p = camera->world_to_screen_point({x, 0.0f, tail});
            reach = std::max({reach, std::fabs(p.x / screen.x * 2.0f - 1.0f),
                              std::fabs(p.y / screen.y * 2.0f - 1.0f)});
        }
        // Inside the margin the overview keeps (5 % of the band below the bars), and not much
        // inside it.
        EXPECT_LE(reach, 0.975f) << screen.x << " x " << screen.y;
        EXPECT_GE(reach, 0.9f) << screen.x << " x " << screen.y;
    }
}

// The first level's hint (the prompt panel with the hand in it) covers none of the park, and
// the park fills the room the bars and the hint leave, on tall, wide and phone screens, from the
// very first frame after the window changes shape; once the hint goes, the park gets its room
// back.
TEST(MainSceneCameras, TheFirstLevelsHintCoversNoneOfTheParkOnAnyScreenFromTheFirstFrame) {
    MainSceneOptions o;
    o.forceLevel = 0;
    LevelData l = Level();
    MainScene scene({l}, o);
    const InterfaceParts& ui = scene.ui();
    eng::Camera* camera = eng::Camera::find_main(scene.world().scene());
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(scene.world().run_until([&] { return ui.tutorial->tutorialTextUI->text == "Aim!"; },
                                        MainScene::kFrameTime, 600));
    scene.world().run_frames(120, MainScene::kFrameTime);  // the blend back to the overview
    const eng::UiRect* panel = ui.tutorial->tutorialTextUI->transform()
                                   .parent()
                                   ->game_object()
                                   .get_component<eng::UiRect>();
    const eng::UiRect* hand = ui.tutorial->image->game_object().get_component<eng::UiRect>();
    const eng::UiRect* row = ui.battery->game_object().get_component<eng::UiRect>();
    ASSERT_TRUE(panel->game_object().active_in_hierarchy());
    ASSERT_TRUE(hand->game_object().active_in_hierarchy());

    struct Rect {
        eng::Vec2 lo{1e9f}, hi{-1e9f};
        void take(eng::Vec2 p) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bool overlaps(const Rect& r) const {
            return lo.x < r.hi.x && r.lo.x < hi.x && lo.y < r.hi.y && r.lo.y < hi.y;
        }
    };
    // The park on the screen: its ground and walls, its top, the queued cars.
    auto park = [&] {
        Rect r;
        for (int i = 0; i < 8; ++i) {
            const eng::Vec3 corner = ParkCorner(l, i);
            r.take(eng::Vec2(camera->world_to_screen_point(corner)));
        }
        for (const auto& car : scene.controller()->Vehicles)
            r.take(eng::Vec2(camera->world_to_screen_point(car->transform().position())));
        return r;
    };
    auto onScreen = [&](const eng::UiRect* rect) {
        const eng::UiBox b = rect->box();
        Rect r;
        r.take(ui.canvas->to_screen(b.min));
        r.take(ui.canvas->to_screen(b.max));
        return r;
    };
    for (eng::Vec2 screen : {eng::Vec2(540, 960), eng::Vec2(1280, 720), eng::Vec2(390, 844),
                             eng::Vec2(844, 390), eng::Vec2(540, 960)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        scene.input().set_screen_size(screen);
        camera->pixel_size = screen;  // as the renderer gives it before each frame
        auto barFoot = [&] {
            return std::min(ui.canvas->to_screen(row->box().min).y,
                            ui.canvas->to_screen(ui.topBar->box().min).y);
        };
        for (int frames : {1, 30}) {  // the first frame, and once the room freed is given back
            SCOPED_TRACE(frames);
            scene.world().run_frames(frames, MainScene::kFrameTime);
            const Rect p = park();
            EXPECT_LE(p.hi.y, barFoot() + 0.5f) << "under the bars";
            EXPECT_FALSE(p.overlaps(onScreen(panel))) << "under the prompt";
            EXPECT_FALSE(p.overlaps(onScreen(hand))) << "under the hand";
        }
        const Rect hint = onScreen(panel);
        EXPECT_TRUE(hint.lo.x >= 0 && hint.lo.y >= 0 && hint.hi.x <= screen.x &&
                    hint.hi.y <= barFoot())
            << "the hint is on the screen, below the bars";
        EXPECT_LE(ui.tutorial->tutorialTextUI->preferred_width(),
                  panel->box().size().x - hand->box().size().x);
        // The room left: below the bars, and beside the hint on a wide screen or above it on a
        // tall one. The park fills it one way or the other.
        const Rect p = park();
        const bool wide = hint.lo.y > 1.0f;
        const Rect room{{0.0f, wide ? 0.0f : hint.hi.y}, {wide ? hint.lo.x : screen.x, barFoot()}};
        const eng::Vec2 used = (p.hi - p.lo) / (room.hi - room.lo);
        EXPECT_GT(std::max(used.x, used.y), 0.85f) << used.x << " " << used.y;
    }
    // The hint gone, the park grows back into its room.
    const float before = park().hi.y - park().lo.y;
    ui.tutorial->Hide();
    scene.world().run_frames(60, MainScene::kFrameTime);
    EXPECT_GT(park().hi.y - park().lo.y, before * 1.05f);
}

// The first level's opening shows the robot close up and zooms out to the park: from the first
// frame to the last, the bay it is to clear and its caption stay below the bars.
TEST(MainSceneCameras, TheOpeningsCloseUpKeepsTheBayBelowTheBarsAsItZoomsOut) {
    for (eng::Vec2 screen : {eng::Vec2(540, 960), eng::Vec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        MainSceneOptions o;
        o.forceLevel = 0;
        MainScene scene({Level()}, o);
        const InterfaceParts& ui = scene.ui();
        eng::Camera* camera = eng::Camera::find_main(scene.world().scene());
        ASSERT_NE(camera, nullptr);
        scene.input().set_screen_size(screen);
        camera->pixel_size = screen;
        bool closeUp = false;
        for (int frame = 0; frame < 480; ++frame) {
            scene.world().frame(MainScene::kFrameTime);
            game::LevelController* c = scene.controller();
            if (!c || c->ParkingSlots.empty() || !c->ParkingSlots[0]) continue;
            closeUp = closeUp || scene.cameras().brain->live_camera() == scene.cameras().closeUp;
            const game::ParkingSlot& slot = *c->ParkingSlots[0];
            const float foot = std::min(
                ui.canvas->to_screen(ui.topBar->box().min).y,
                ui.canvas
                    ->to_screen(ui.battery->game_object().get_component<eng::UiRect>()->box().min)
                    .y);
            const eng::Vec3 bay = slot.transform().position();
            const eng::Vec3 label = slot.slotLabel->transform().position();
            EXPECT_LE(camera->world_to_screen_point(bay).y, foot) << "frame " << frame;
            EXPECT_LE(camera->world_to_screen_point(label + eng::Vec3(0, 0.65f, 0)).y, foot)
                << "frame " << frame;
            if (HasFailure()) return;
        }
        EXPECT_TRUE(closeUp) << "the opening came";
    }
}

// The lines a generated park shows (its share code, what it waits for) stand clear of the park
// and of the bars on every screen: under the bars on a tall one, beside the park on a wide one.
TEST(MainSceneCameras, TheParkLinesCoverNoneOfTheParkOnAnyScreen) {
    MainSceneOptions o;
    o.forceLevel = 1;
    LevelData l = Level();
    MainScene scene({l, l}, o);
    const InterfaceParts& ui = scene.ui();
    eng::Camera* camera = eng::Camera::find_main(scene.world().scene());
    ASSERT_NE(camera, nullptr);
    scene.world().run_frames(120, MainScene::kFrameTime);
    scene.SetParkStatus("Proving the park... candidate 12");
    const eng::UiRect* plate =
        ui.parkStatusText->transform().parent()->game_object().get_component<eng::UiRect>();
    for (eng::Vec2 screen : {eng::Vec2(540, 960), eng::Vec2(1280, 720), eng::Vec2(1024, 768),
                             eng::Vec2(390, 844), eng::Vec2(844, 390)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        scene.input().set_screen_size(screen);
        camera->pixel_size = screen;
        scene.world().run_frames(2, MainScene::kFrameTime);
        ASSERT_TRUE(plate->game_object().active_in_hierarchy());
        const eng::Vec2 lo = ui.canvas->to_screen(plate->box().min);
        const eng::Vec2 hi = ui.canvas->to_screen(plate->box().max);
        EXPECT_TRUE(lo.x >= 0 && hi.x <= screen.x && lo.y >= 0) << "on the screen";
        EXPECT_LE(hi.y, ui.canvas->to_screen(ui.topBar->box().min).y) << "under the top bar";
        for (int i = 0; i < 8; ++i) {
            const eng::Vec3 corner = ParkCorner(l, i);
            const eng::Vec3 p = camera->world_to_screen_point(corner);
            EXPECT_FALSE(p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y) << "corner " << i;
        }
        // The park's corners are outside the line; its box is too: the whole of it is beside
        // the line (wide) or under it (tall).
        const eng::Vec3 a = camera->world_to_screen_point(
            {l.groundMin.x - kWallThickness, kWallHeight, l.groundMax.y + kWallThickness});
        EXPECT_TRUE(a.x >= hi.x || a.y <= lo.y) << a.x << " " << a.y;
    }
}

// The first level's bay caption stands beyond the bay's head, where a throw often ends against
// the wall: while the robot stands where the caption would cover it, the caption fades out, and
// it comes back once the robot has gone.
TEST(MainSceneLevel, TheBayCaptionNeverHidesTheRobot) {
    MainSceneOptions o;
    o.forceLevel = 0;
    MainScene scene({Level()}, o);
    eng::World& w = scene.world();
    w.run_frames(360, MainScene::kFrameTime);  // past the opening, on the overview
    game::LevelController* c = scene.controller();
    ASSERT_TRUE(c && c->ShovelBot);
    game::ParkingSlot& slot = *c->ParkingSlots[0];
    ASSERT_TRUE(slot.slotLabel && slot.slotLabel->active_self());
    eng::Text* caption = slot.slotLabel->get_component_in_children<eng::Text>();
    ASSERT_NE(caption, nullptr);
    auto standAt = [&](eng::Vec3 p, int frames) {
        for (int i = 0; i < frames; ++i) {
            c->ShovelBot->transform().set_position(p);
            w.frame(MainScene::kFrameTime);
        }
    };
    const eng::Vec3 bay = slot.transform().position();
    standAt(bay + eng::Vec3(0.0f, 0.0f, 5.5f * 0.5f + 2.4f), 20);  // against the wall beyond
    EXPECT_EQ(caption->color.a, 0.0f);
    EXPECT_TRUE(slot.slotLabel->active_self()) << "still buried: the caption only steps aside";
    standAt(bay - eng::Vec3(0.0f, 0.0f, 8.0f), 20);  // well short of the bay
    EXPECT_EQ(caption->color.a, 1.0f);
}

}  // namespace
}  // namespace plow
