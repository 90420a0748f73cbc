// The robot in a whole level: launched by a scripted drag on the joystick across a snow field
// with two slots, it carves a corridor with its clip shape, wipes both slots' masks, reports one
// stop when it rests, and the level controller decides the outcome from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_feed.h"
#include "engine/input/scripted_input.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/shared/asset_database.h"
#include "engine/ui/event_system.h"
#include "engine/ui/joystick.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/local_nav_mesh_builder.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"
#include "game/robot/bot_visual.h"
#include "game/robot/input_retriever.h"
#include "game/robot/shovel_bot.h"
#include "game/robot/shovel_bot_template.h"
#include "game/snow/dirt.h"
#include "game/snow/runtime_circle_clipper.h"
#include "game/snow/snow_field_layout.h"
#include "tests/game/snow/field/snow_scene.h"

namespace game {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Used both as the ground object's layer and, as 1 << 9, in the mask's ray filter. The two must
// agree or the ray would not find the surface that carries the texture coordinates.
constexpr int kGroundLayer = 9;

// Flat rectangle at y = 0 with u running along x and v along z. Both triangles are wound so that
// the cross product of their edges points up, provided that x0 < x1 and z0 < z1.
eng::MeshPtr Quad(float x0, float z0, float x1, float z1) {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->triangles = {0, 1, 3, 3, 1, 2};
    return m;
}

// Holds a complete level and drives it as a player would. The joystick's drag goes through the aim
// reader into a shared variable that the robot reads; the robot cuts the snow and wipes the slots'
// masks, and its stop makes the level controller decide. Components are joined by variables and
// channels looked up by name in the database. Outcomes end up in the log and the stop counter,
// which the tests read after running frames.
struct Level {
    eng::NavSystem nav;  // outlives the world's teardown
    testing::SnowScene s;
    eng::World& world = s.world;
    eng::PhysicsSystem physics{world};
    eng::Input input;
    eng::ScriptedInput script;
    eng::FrameInput frameInput{input, &script};
    eng::EventSystem events{input};
    eng::AssetDatabase db;
    std::vector<std::string> log;

    GameManager* gm = nullptr;
    LevelController* lc = nullptr;
    ShovelBot* bot = nullptr;
    DestructibleTrunk* trunk = nullptr;
    std::vector<ParkingSlot*> slots;
    std::vector<Dirt*> dirts;
    int stops = 0;
    double snowBefore = 0;

    explicit Level(int charges) {
        input.set_multi_touch_enabled(false);
        world.services().set<eng::Input>(&input);
        world.services().set<eng::EventSystem>(&events);
        world.set_input(&frameInput);
        nav.attach_to(world);
        // The stop and completion events are static and outlive this object. Listeners are
        // registered under this pointer so that the destructor can remove them; left in place,
        // they would write into a destroyed Level during the next test.
        ShovelBot::OnShovelBotStop().add(this, nullptr, [this] { ++stops; });
        LevelController::OnCompleteLevel().add(this, nullptr,
                                               [this] { log.push_back("complete"); });

        auto* state = db.get_or_create<GameStateVariable>("gameState");
        world.scene().instantiate(
            {"Main", [&](eng::GameObject& root) {
                 gm = &root.add_component<GameManager>();
                 gm->gameStateVariable = state;
                 gm->OnGameplayStart = db.get_or_create<eng::Channel<>>("OnGameplayStart");
                 gm->OnLevelWin = Recorder("win");
                 gm->OnLevelFail = Recorder("fail");
                 gm->TrackLevelProgressionStarted = db.get_or_create<eng::Channel<>>("ts");
                 gm->TrackLevelProgressionFail = db.get_or_create<eng::Channel<>>("tf");
             }});
        // Needs the game manager from above, whose gameplay channel is handed to the slots, the
        // snow, the robot and the controller. The frame that follows lets the new components start
        // before gameplay is announced.
        BuildLevel(charges);
        world.frame(kDt);
        gm->StartGameplay();  // the snow field builds itself on it
        // Measured after gameplay has started, because there is no snow to measure before that.
        snowBefore = s.SnowArea(*trunk);
    }
    ~Level() {
        // The objects go first, while the input, the database's channels and the navigation system
        // they refer to still exist. Detaching the navigation comes last, when no agent or builder
        // is left in the world.
        world.scene().destroy_all();
        ShovelBot::OnShovelBotStop().remove_all(this);
        LevelController::OnCompleteLevel().remove_all(this);
        nav.detach_from(world);
    }
    // Returns the channel of that name and appends the name to the log on each raise, so the tests
    // can count outcomes, and a second raise shows up as a count of 2.
    eng::Channel<>* Recorder(const char* name) {
        auto* c = db.get_or_create<eng::Channel<>>(name);
        c->add_listener(this, name, [this, name] { log.push_back(name); });
        return c;
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
    // Unscaled time, because the scripted drag is scheduled on this clock; a change of time scale
    // in the game would not shift the waits against the input.
    float now() const { return world.time().unscaled_time; }
    // One frame, with every navigation rebuild requested so far finished first: the mesh then
    // lands at the frame's start whatever the machine's load, as on a device that keeps up.
    void Frame() {
        nav.wait_for_builds();
        world.frame(kDt);
    }
    void RunFor(float seconds) {
        const float end = now() + seconds;
        while (now() < end) Frame();
    }
    // The counter is not reset here, so after a first stop this returns true without running a
    // frame. It fits one throw per level; a second throw would need the counter cleared first.
    bool RunUntilStop(float seconds) {
        const float end = now() + seconds;
        while (stops == 0 && now() < end) Frame();
        return stops > 0;
    }
    // A drag on the joystick from the screen's lower middle, lifted after a short hold.
    void Drag(eng::Vec2 offset) {
        const eng::Vec2 from{270, 300};
        // The drag's times add up to 0.21 s, so the 0.3 s run covers it with the release. An
        // offset of 100 equals the joystick's radius and gives full deflection.
        script.drag(now() + 0.01f, from, from + offset, 0.15f, 6, 0.05f);
        RunFor(0.3f);
    }

    void BuildLevel(int charges);
    void AddSlot(eng::GameObject& root, eng::Vec3 at, const std::string& name);
};

void Level::AddSlot(eng::GameObject& root, eng::Vec3 at, const std::string& name) {
    eng::Scene& scene = world.scene();
    eng::GameObject& slotObject = scene.create(name, &root.transform());
    slotObject.transform().set_position(at);
    auto& slot = slotObject.add_component<ParkingSlot>();
    slot.OnStartGameplay = gm->OnGameplayStart;
    slot.parkingTransform = &slotObject.transform();
    slot.parkingFinalPositionTransform = &slotObject.transform();

    // The slot's snow: a trigger volume tagged "Snow" with the mask, over a ground surface with
    // texture coordinates for the mask's ray.
    eng::GameObject& snow = scene.create(name + "Snow", &slotObject.transform());
    snow.set_tag("Snow");
    auto& volume = snow.add_component<eng::BoxCollider>();
    // The trigger is 3 by 5.5, the same area as the ground quad below it, so the robot touches the
    // volume where the mask has texture coordinates. At z = -1 and z = 5 the two slots cover -3.75
    // to 1.75 and 2.25 to 7.75, both within the snow from -4 to 8.
    volume.set_size({3.0f, 1.0f, 5.5f});
    volume.set_is_trigger(true);
    eng::GameObject& ground = scene.create(name + "Ground", &slotObject.transform());
    ground.set_layer(kGroundLayer);
    ground.add_component<eng::MeshCollider>(Quad(-1.5f, -2.75f, 1.5f, 2.75f));
    auto& renderer = ground.add_component<eng::MeshRenderer>(std::make_shared<eng::Material>());
    auto& dirt = snow.add_component<Dirt>();
    dirt.material = renderer.shared_material();
    dirt.meshRenderer = &renderer;
    dirt.dirtLayerMask = 1u << kGroundLayer;
    dirt.dirtMaskTextureBase =
        std::make_shared<eng::Texture>(32, 32, eng::TextureFormat::Rgba8, eng::Color(0, 1, 0, 1));
    // A slot counts as clean from 85 percent on, so a strip left at its edges does not keep the
    // level from completing.
    dirt.minAmountToFullClean = 85;
    // Links the mask to the slot: when the mask reports itself clean the slot's isCleaned is set,
    // which is the flag the tests read.
    dirt.OnCleanDirt.add<&ParkingSlot::SetCleaned>(&slot);
    slot.dirt = &dirt;
    // The two lists are filled together, so the same index means the same slot: 0 is slotA, nearer
    // to the robot's start, and 1 is slotB.
    slots.push_back(&slot);
    dirts.push_back(&dirt);
}

void Level::BuildLevel(int charges) {
    eng::GameObject& ground = world.scene().create("Ground");
    ground.add_component<eng::MeshHolder>(Quad(-10, -12, 10, 12));
    ground.add_component<eng::NavMeshSource>();

    // Snow over the middle of the park, 20 wide and 12 deep: 10 x 6 blocks of 2 from (-10, -4).
    const SnowFieldPlacement place = PlaceSnowField({{-10.0f, -4.0f}, 0.0f, 2.0f, 10, 6, 1.0f});
    // One variable shared by the trunk and the robot. It is false while the robot is frozen, so
    // the snow is not engraved before a throw is possible.
    auto* allowCut = db.get_or_create<eng::Variable<bool>>("AllowCut");
    trunk = &s.MakeTrunk([&](DestructibleTrunk& t) {
        // Must match the block counts given to the placement above: 10 by 6 blocks of size 2 make
        // the 20 by 12 field, an area of 240.
        t.resolutionX = 10;
        t.resolutionY = 6;
        t.allowEngrave = allowCut;
        t.OnStartGameplay = gm->OnGameplayStart;
        t.transform().set_position(place.trunkPosition);
        t.meshParents->set_position(place.meshParentsPosition);
        t.meshParents->set_rotation(place.meshParentsRotation);
    });

    ShovelBotAssets a;
    a.cutPosition = db.get_or_create<eng::Variable<eng::Vec3>>("cutPosition");
    a.AllowCut = allowCut;
    a.AimDirection = db.get_or_create<eng::Variable<eng::Vec2>>("AimDirection");
    a.maxAccumulatedForce = db.get_or_create<eng::Variable<float>>("maxAccumulatedForce", 24.0f);
    a.OnBeginCut = db.get_or_create<eng::Channel<>>("OnBeginCut");
    a.OnStartGameplay = gm->OnGameplayStart;
    auto brush =
        std::make_shared<eng::Texture>(8, 8, eng::TextureFormat::Rgba8, eng::Color(0, 0, 0, 1));
    a.snowBrush = brush;
    a.aimMaterial = std::make_shared<eng::Material>();
    ShovelBotSettings settings;
    settings.maxThrowAttempts = charges;

    world.scene().instantiate(
        {"Level", [&](eng::GameObject& root) {
             eng::Scene& scene = world.scene();
             eng::GameObject& robot =
                 scene.instantiate(ShovelBotTemplate(a, settings), &root.transform());
             bot = robot.get_component<ShovelBot>();
             // The robot's clip shape follows its cut point and starts when the robot starts
             // cutting.
             auto& clip = robot.add_component<RuntimeCircleClipper>();
             // The shape's width sets the corridor's: 2.4 across 12 units of snow is an area of
             // 28.8, which the test's limits of 27.6 and 32.4 enclose.
             clip.diameter = db.get_or_create<eng::Variable<float>>("diameter", 2.4f);
             clip.cutPosition = a.cutPosition;
             a.OnBeginCut->add_listener<&RuntimeCircleClipper::StartClip>(&clip);

             AddSlot(root, {0, 0, -1}, "slotA");
             AddSlot(root, {0, 0, 5}, "slotB");
             for (int i = 0; i < 2; ++i) {
                 auto& car = scene.create("car" + std::to_string(i), &root.transform());
                 // The cars stand at x = -1.5 and x = 1.5 and z = -10, behind the robot's start at
                 // z = -8, so a throw straight ahead leads away from them.
                 car.transform().set_position({-1.5f + 3.0f * static_cast<float>(i), 0, -10});
                 auto& vehicle = car.add_component<Vehicle>();
                 vehicle.agent = &car.add_component<eng::NavMeshAgent>();
             }

             auto& joystick =
                 scene.create("joystick", &root.transform()).add_component<eng::Joystick>();
             joystick.radius = 100.0f;
             joystick.touch_area = {{0, 0}, {540, 880}};
             auto& reader =
                 scene.create("aimReader", &root.transform()).add_component<InputRetriever>();
             reader.joystickTarget = &joystick;
             reader.direction = a.AimDirection;

             scene.create("navBuilder", &root.transform()).add_component<LocalNavMeshBuilder>();

             // Added last because it copies in the robot, slots and vehicles made above; a slot
             // added after the loop below would not be known to it.
             lc = &root.add_component<LevelController>();
             lc->OnStartGameplay = gm->OnGameplayStart;
             lc->ShovelBot = bot;
             lc->AllowDigSnow = db.get_or_create<eng::Variable<bool>>("AllowDigSnow", true);
             lc->playerBeginPos = {0, 0, -8};
             for (ParkingSlot* slot : slots) lc->ParkingSlots.emplace_back(slot);
             // The cars were given no tag, so they are searched for under the default one. That
             // also returns many other objects, which the component check filters out.
             for (eng::GameObject* o : world.scene().find_all_with_tag("Untagged"))
                 if (Vehicle* v = o->get_component<Vehicle>()) lc->Vehicles.emplace_back(v);
         }});
}

TEST(RobotInALevel, AFullThrowCarvesACorridorCleansBothSlotsAndCompletesTheLevel) {
    Level level(1);
    ASSERT_TRUE(level.bot->CheckWiring());
    // Two looks at the same freeze: after 0.3 s the robot must still be held, and after 1.3 s it
    // must be free and still at its start position. The other test waits the 1.3 s in one go.
    level.RunFor(0.3f);
    EXPECT_FALSE(level.bot->canMove);                                     // frozen by the reset
    EXPECT_FALSE(level.db.find<eng::Variable<bool>>("AllowCut")->get());  // no cutting while frozen
    level.RunFor(1.0f);
    ASSERT_TRUE(level.bot->canMove);
    EXPECT_NEAR(level.bot->transform().position().z, -8.0f, 1e-4f);

    level.Drag({0, 100});  // straight ahead at full power
    // The single charge is already spent at launch. Completing the level below thus also shows
    // that having no charges left does not fail it when the slots are clean.
    EXPECT_EQ(level.lc->chargesLeft, 0);
    ASSERT_TRUE(level.RunUntilStop(8.0f));
    EXPECT_GT(level.bot->transform().position().z, 6.0f);  // through both slots
    EXPECT_TRUE(level.dirts[0]->isFullCleaned);
    EXPECT_TRUE(level.dirts[1]->isFullCleaned);
    EXPECT_TRUE(level.slots[0]->isCleaned && level.slots[1]->isCleaned);
    // A corridor as wide as the clip shape through the 12 deep snow.
    EXPECT_NEAR(level.snowBefore, 20.0 * 12.0, 1e-6);
    const double carved = level.snowBefore - level.s.SnowArea(*level.trunk);
    EXPECT_GT(carved, 2.3 * 12.0);
    EXPECT_LT(carved, 2.7 * 12.0);

    // The controller decides half a second after the stop, so 0.7 s is enough for the outcome and
    // would also reveal a second stop or a late failure.
    level.RunFor(0.7f);
    EXPECT_EQ(level.stops, 1);
    EXPECT_EQ(level.Count("complete"), 1);
    EXPECT_EQ(level.Count("fail"), 0);
    EXPECT_FALSE(level.bot->canMove);
    EXPECT_FALSE(level.bot->currentBotVisual->game_object().active_self());
}

TEST(RobotInALevel, AThrowThatMissesTheSlotsWithTheLastChargeFailsTheLevel) {
    Level level(1);
    level.RunFor(1.3f);
    // The robot slides along x at z = -8, while the snow begins at z = -4, so neither mask is
    // touched.
    level.Drag({100, 0});  // sideways, clear of the snow and of both slots
    ASSERT_TRUE(level.RunUntilStop(8.0f));
    EXPECT_FALSE(level.slots[0]->isCleaned);
    // The wait counts from the frame in which the stop was seen. At 0.45 s the half second is not
    // over and nothing may be logged; at 0.55 s the failure must be there, exactly once.
    level.RunFor(0.45f);
    EXPECT_EQ(level.Count("fail"), 0);  // the check waits half a second after the stop
    level.RunFor(0.1f);
    EXPECT_EQ(level.Count("fail"), 1);
    EXPECT_EQ(level.Count("complete"), 0);
    EXPECT_FALSE(level.bot->canMove);
    EXPECT_EQ(level.stops, 1);
}

}  // namespace
}  // namespace game
