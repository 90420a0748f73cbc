#include "app/templates/level_template.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/templates/level_shapes.h"
#include "app/templates/palette.h"
#include "app/templates/scene_binding.h"
#include "app/templates/visual_bindings.h"
#include "common/motion/motion_helpers.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_factory.h"
#include "game/content/game_shadings.h"
#include "game/flow/level_controller.h"
#include "game/parking/bay_clearance.h"
#include "game/parking/obstacle.h"
#include "game/parking/parking_slot.h"
#include "game/parking/toolbooth.h"
#include "game/parking/vehicle.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/bot_visual.h"
#include "game/robot/shovel_bot.h"
#include "game/robot/shovel_bot_template.h"
#include "game/snow/clip_shape_behaviour.h"
#include "game/snow/destructible_trunk.h"
#include "game/snow/dirt.h"
#include "game/snow/runtime_circle_clipper.h"
#include "game/snow/snow_field_layout.h"
#include "game/snow/toll_booth_clipper.h"
#include "game/snow/trunk_grid.h"

namespace plow {

namespace {
// An impact at a third of a full throw's speed or more shakes the camera; glancing touches and
// slow bumps do not.
constexpr float kHardHitSpeed = 8.0f;
}  // namespace
namespace {

namespace pal = palette;

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

// Level data is a plan seen from above, so the plan's y becomes z: (3, 5) turns into (3, 0, 5). It
// also serves for offsets between two plan points.
Vec3 Ground(Vec2 p, float y = 0.0f) {
    return {p.x, y, p.y};
}

eng::ParticleSystem& Effect(GameObject& parent, const char* name, bool looping,
                            const eng::MaterialPtr& material = nullptr,
                            eng::Color color = eng::Color::white(), float size = 0.3f) {
    GameObject& o = parent.scene().create(name, &parent.transform());
    auto& fx = o.add_component<eng::ParticleSystem>();
    fx.material = material;
    fx.start_color = color;
    fx.start_size = size;
    fx.looping = looping;
    fx.max_particles = 32;
    fx.start_lifetime = 0.6f;
    if (looping) {
        fx.emission_rate = 8.0f;
        fx.only_when_drawn = true;  // a glow or a trail: nothing in play reads its particles
    } else {
        fx.duration = 0.5f;
        fx.burst_count = 10;
    }
    return fx;
}

GameObject& Child(GameObject& parent, const std::string& name, Vec3 localPosition = Vec3(0.0f)) {
    GameObject& o = parent.scene().create(name, &parent.transform());
    o.transform().set_local_position(localPosition);
    return o;
}

// Gives o a mesh to show with material.
eng::MeshRenderer& Show(GameObject& o, eng::MeshPtr mesh, const eng::MaterialPtr& material,
                        bool castShadows = true) {
    o.add_component<eng::MeshHolder>(std::move(mesh));
    auto& r = o.add_component<eng::MeshRenderer>(material);
    r.cast_shadows = castShadows;
    return r;
}

void BuildGround(GameObject& root, const LevelData& l, const LevelShapes& shapes,
                 const LevelAssets& a) {
    GameObject& ground = Child(root, "Ground");
    ground.add_component<eng::MeshHolder>(shapes.groundQuad);
    ground.add_component<eng::NavMeshSource>();
    // What shows is on children: the navigation source keeps the plain surface.
    Show(Child(ground, "GroundVisual"), shapes.groundVisual, a.look.ground, false);
    Show(Child(root, "Surroundings"), shapes.surroundings, a.look.surroundings, false);
    const Vec2 c = (l.groundMin + l.groundMax) * 0.5f;
    const Vec2 size = l.groundMax - l.groundMin;
    struct Side {
        const char* name;
        Vec2 centre, extent;
    };
    const float t = kWallThickness;
    const Side sides[] = {
        {"WallSouth", {c.x, l.groundMin.y - t * 0.5f}, {size.x + 2 * t, t}},
        {"WallNorth", {c.x, l.groundMax.y + t * 0.5f}, {size.x + 2 * t, t}},
        {"WallWest", {l.groundMin.x - t * 0.5f, c.y}, {t, size.y}},
        {"WallEast", {l.groundMax.x + t * 0.5f, c.y}, {t, size.y}},
    };
    for (const Side& s : sides) {
        GameObject& w = Child(ground, s.name, Ground(s.centre));
        auto& box = w.add_component<eng::BoxCollider>();
        box.set_size({s.extent.x, kWallHeight, s.extent.y});
        box.set_center({0.0f, kWallHeight * 0.5f, 0.0f});
        box.set_material({0.0f, 0.6f});
    }
}

game::DestructibleTrunk& BuildSnow(GameObject& root, const LevelData& l, const LevelShapes& shapes,
                                   const LevelAssets& a) {
    GameObject& snow = Child(root, "Snow");
    GameObject& visuals = Child(snow, "SnowVisuals");
    const game::SnowFieldPlacement place = game::PlaceSnowField(
        {l.snow.min, 0.0f, l.snow.blockSize, l.snow.columns, l.snow.rows, l.snow.depth});
    snow.transform().set_position(place.trunkPosition);
    visuals.transform().set_position(place.meshParentsPosition);
    visuals.transform().set_rotation(place.meshParentsRotation);
    auto& trunk = snow.add_component<game::DestructibleTrunk>();
    trunk.blockSize = l.snow.blockSize;
    trunk.resolutionX = l.snow.columns;
    trunk.resolutionY = l.snow.rows;
    trunk.depth = l.snow.depth;
    trunk.offset = place.offset;
    trunk.initialGrid = shapes.snow;
    trunk.meshParents = &visuals.transform();
    trunk.renderer = a.faceRenderer;
    trunk.allowEngrave = a.AllowCut;
    trunk.OnLoamCleared = a.OnLoamCleared;
    trunk.OnStartGameplay = a.OnStartGameplay;
    trunk.faceMaterial = a.faceMaterial;
    trunk.edgeMaterial = a.edgeMaterial;
    trunk.coverMaterial = a.look.snowCover;
    return trunk;
}

constexpr Vec2 kSlotLabelUnits{340.0f, 84.0f};
constexpr float kSlotLabelScale = 0.016f;  // 5.4 x 1.3 world units
constexpr Vec2 kSlotLabelHalfSize{kSlotLabelUnits.x * kSlotLabelScale * 0.5f,
                                  kSlotLabelUnits.y* kSlotLabelScale * 0.5f};

// A world canvas standing beyond the bay's head with its caption: white on a dark plate, large
// enough to read from the overview camera, and clear of the bay's own marks.
void BuildSlotLabel(GameObject& label, const std::shared_ptr<const eng::Font>& font) {
    label.transform().set_local_euler_angles({90.0f, 0.0f, 0.0f});
    // Stood up toward the camera, so the caption reads from any camera the level uses.
    // The caption's face is the sheet's back: half a turn shows it the right way round.
    label.add_component<game::LookAtCamera>().additionalRotation = {0.0f, 180.0f, 0.0f};
    constexpr Vec2 kUnits = kSlotLabelUnits;
    constexpr float kScale = kSlotLabelScale;
    GameObject& sheet =
        Child(label, "Sheet", {-kUnits.x * kScale * 0.5f, -kUnits.y * kScale * 0.5f, 0.0f});
    auto& canvas = sheet.add_component<eng::Canvas>();
    canvas.mode = eng::CanvasMode::World;
    canvas.world_size = kUnits;
    canvas.world_scale = kScale;
    sheet.add_component<eng::CanvasRenderer>();
    GameObject& plate = Child(sheet, "Plate");
    plate.add_component<eng::UiRect>().stretch();
    plate.add_component<eng::Image>().color = {0.08f, 0.16f, 0.38f, 0.88f};
    GameObject& text = Child(sheet, "Caption");
    text.add_component<eng::UiRect>().stretch();
    auto& caption = text.add_component<eng::Text>();
    caption.text = "Clear the bay!";
    caption.font = font;
    caption.font_size = 54.0f;
    caption.color = {1.0f, 1.0f, 1.0f, 1.0f};
}

game::ParkingSlot& BuildSlot(GameObject& root, std::size_t i, const SlotData& s, const LevelData& l,
                             const BayShapes& shapes, const LevelAssets& a) {
    GameObject& o = Child(root, "Slot " + std::to_string(i), Ground(s.position));
    o.transform().set_euler_angles({0.0f, s.yaw, 0.0f});
    o.set_tag(game::ShovelBot::kSnowTag);
    // The robot wipes the mask while its cut overlaps the bay: the volume and the ground its
    // ray reads reach one cut radius beyond the painted bay, the ground's uv running on past 0..1
    // there, so a pass beside the bay wipes the part of the mask its cut covers.
    const float reach = kRobotCutDiameter * 0.5f;
    auto& volume = o.add_component<eng::BoxCollider>();
    volume.set_is_trigger(true);
    volume.set_size({s.size.x + 2.0f * reach, 2.0f, s.size.y + 2.0f * reach});
    volume.set_center({0.0f, 1.0f, 0.0f});

    // The bay's ground: its uv runs over the mask, and only its own mask's ray sees it (each bay
    // has a layer of its own, so a ray near a neighbour never reads the neighbour's uv).
    GameObject& bay = Child(o, "Bay", {0.0f, 0.01f, 0.0f});
    const int layer = SlotMaskLayer(i);
    bay.set_layer(layer);
    const float hz = s.size.y * 0.5f;
    bay.add_component<eng::MeshHolder>(shapes.paint);
    bay.add_component<eng::MeshCollider>(shapes.ground);
    // Each bay's paint is drawn to its own size; the mask copies this material at start.
    eng::MaterialPtr bayMaterial = eng::instantiate_material(*a.slotMaterial);
    bayMaterial->set_vector(game::shading_property::kSize,
                            eng::Vec4(s.size.x, s.size.y, 0.0f, 0.0f));
    auto& renderer = bay.add_component<eng::MeshRenderer>(bayMaterial);
    renderer.cast_shadows = false;

    auto& dirt = o.add_component<game::Dirt>();
    dirt.material = bayMaterial;
    dirt.dirtMaskTextureBase = shapes.mask;
    dirt.dirtAmountBase = shapes.maskSnow;
    dirt.dirtLayerMask = 1u << layer;
    dirt.meshRenderer = &renderer;
    dirt.minAmountToFullClean = static_cast<std::int32_t>(l.cleanThreshold);
    dirt.mult = kSlotMaskMult;

    auto& slot = o.add_component<game::ParkingSlot>();
    slot.OnStartGameplay = a.OnStartGameplay;
    slot.parkingTransform = &Child(o, "Entry", {0.0f, 0.0f, 0.0f}).transform();
    slot.parkingFinalPositionTransform = &Child(o, "Final", {0.0f, 0.0f, hz * 0.25f}).transform();
    slot.dirt = &dirt;
    slot.discoverFX = &Effect(o, "discoverFX", false, a.look.sparkle, pal::kSparkle, 0.45f);
    slot.pulseFX =
        &Effect(o, "pulseFX", true, a.look.sparkle, pal::with_alpha(pal::kSlotLine, 0.6f), 0.25f);
    GameObject& marker = Child(o, "Marker", {0.0f, 0.02f, 0.0f});
    auto& reveal = marker.add_component<eng::TweenAnimation>();
    reveal.kind = eng::TweenAnimation::Kind::Scale;
    reveal.from = Vec3(0.2f);
    reveal.to = Vec3(1.0f);
    reveal.duration = 0.4f;
    marker.transform().set_local_scale(reveal.from);
    slot.discoverAnimation = &reveal;
    GameObject& label = Child(o, "Label", {0.0f, l.snow.depth + 0.8f, hz + 1.2f});
    BuildSlotLabel(label, a.labelFont);
    label.set_active(false);
    slot.slotLabel = &label;
    slot.captionHalfSize = kSlotLabelHalfSize;
    // A bay that reads clean first clears what snow is left in it, then reports itself clean.
    auto& clearance = o.add_component<game::BayClearance>();
    clearance.size = s.size;
    eng::ParticleSystem& burst = Effect(o, "clearFX", false, a.look.spray, pal::kParticle, 0.4f);
    burst.max_particles = game::BayClearance::kSprayBurst;
    burst.burst_count = 0;
    clearance.sprayFX = &burst;
    dirt.OnCleanDirt.add<&game::BayClearance::Clear>(&clearance);
    dirt.OnCleanDirt.add<&game::ParkingSlot::SetCleaned>(&slot);

    // The bay's whole outline lying on the snow from the first frame, with its car's colour as a
    // mark, so a player sees where each buried bay is, how big and which way it runs.
    GameObject& outline = Child(o, "Outline", {0.0f, l.snow.depth + 0.04f, 0.0f});
    Show(outline, shapes.outline, a.look.bayOutline, false);
    // Its state over the snow: the mark (ring, tick or cross) and the paint, fading where wiped.
    GameObject& hintObject = Child(o, "Hint", {0.0f, l.snow.depth + 0.03f, 0.0f});
    eng::MaterialPtr hintMaterial = eng::instantiate_material(*a.look.slotHint);
    hintMaterial->set_vector(game::shading_property::kSize,
                             eng::Vec4(s.size.x, s.size.y, 0.0f, 0.0f));
    auto& hint = Show(hintObject, shapes.hint, hintMaterial, false);
    auto& look = o.add_component<SlotLook>();
    look.slot = &slot;
    look.dirt = &dirt;
    look.hint = &hint;
    look.outline = &outline;
    return slot;
}

game::Vehicle& BuildCar(GameObject& root, std::size_t i, const LevelData& l,
                        const BayShapes& shapes, const LevelAssets& a) {
    const Vec2 at = l.cars.start + l.cars.step * static_cast<float>(i);
    GameObject& o = Child(root, "Car " + std::to_string(i), Ground(at));
    o.transform().set_euler_angles({0.0f, l.cars.yaw, 0.0f});
    auto& body = o.add_component<eng::BoxCollider>();
    body.set_size({kCarWidth, 1.5f, kCarLength});
    body.set_center({0.0f, 0.75f, 0.0f});
    eng::NavAgentParams p;
    p.speed = l.cars.speed;
    p.acceleration = l.cars.acceleration;
    p.radius = l.cars.radius;
    p.stopping_distance = l.cars.stoppingDistance;
    p.angular_speed = 360.0f;
    auto& agent = o.add_component<eng::NavMeshAgent>(p);
    Show(o, shapes.car, a.look.car);
    auto& car = o.add_component<game::Vehicle>();
    car.agent = &agent;
    car.reachDestinationFX =
        &Effect(o, "reachDestinationFX", false, a.look.sparkle, pal::kSparkle, 0.5f);
    GameObject& exhaust = Child(o, "Exhaust", {0.6f, 0.35f, -2.3f});
    exhaust.transform().set_euler_angles({0.0f, l.cars.yaw + 180.0f, 0.0f});
    car.smokeFX = &Effect(exhaust, "smokeFX", true, a.look.smoke, pal::kSmoke, 0.45f);
    car.emojiFX = &Effect(o, "emojiFX", true, a.look.sparkle, pal::kSlotLine, 0.35f);
    car.OnLevelLose = a.OnLevelLose;
    car.OnStartGameplay = a.OnStartGameplay;
    return car;
}

eng::AnimatorControllerPtr HitController() {
    using C = eng::AnimatorController;
    auto c = std::make_shared<C>();
    c->parameters = {{game::Obstacle::kHitTrigger, C::ParamType::Trigger}};
    c->states = {{"Idle", 1.0f, true}, {"Hit", 0.3f, false}};
    // Transitions refer to states and parameters by their place in the lists, so reordering those
    // means renumbering these. The first leads from any state to 1 (Hit) on parameter 0, the
    // trigger; the second leads from 1 back to 0 (Idle) with no condition, carrying the same 0.3
    // that stands in the Hit state.
    c->transitions.push_back({C::Transition::kAnyState, 1, {{0, C::Condition::Mode::If}}});
    c->transitions.push_back({1, 0, {}, 0.3f});
    return c;
}

void BuildObstacle(GameObject& root, std::size_t i, const ObstacleData& d,
                   const ObstacleShapes& shapes, const LevelAssets& a) {
    GameObject& o = Child(root, "Obstacle " + std::to_string(i), Ground(d.position));
    o.transform().set_euler_angles({0.0f, d.yaw, 0.0f});
    if (d.shape == ObstacleShape::Box) {
        auto& box = o.add_component<eng::BoxCollider>();
        box.set_size({d.size.x, d.height, d.size.y});
        box.set_center({0.0f, d.height * 0.5f, 0.0f});
        box.set_material({0.0f, 0.6f});
    } else {
        auto& circle = o.add_component<eng::CircleCollider>();
        circle.set_radius(d.radius);
        circle.set_height(d.height);
        circle.set_center({0.0f, d.height * 0.5f, 0.0f});
        circle.set_material({0.0f, 0.6f});
    }
    // The cars drive around it.
    o.add_component<eng::MeshHolder>(shapes.body);
    o.add_component<eng::NavMeshSource>();
    auto& anim = o.add_component<eng::Animator>();
    anim.set_controller(HitController());
    auto& obstacle = o.add_component<game::Obstacle>();
    obstacle.anim = &anim;
    obstacle.collisionFX = &Effect(o, "collisionFX", false, a.look.spray, pal::kParticle, 0.35f);
    Show(Child(o, "Visual"), shapes.visual, a.look.obstacle);
}

void BuildBattery(GameObject& root, std::size_t i, Vec2 at, const LevelData& l,
                  const LevelShapes& shapes, const LevelAssets& a) {
    GameObject& o = Child(root, "Battery " + std::to_string(i), Ground(at));
    o.set_tag(game::ShovelBot::kBatteryTag);
    auto& trigger = o.add_component<eng::CircleCollider>();
    trigger.set_is_trigger(true);
    trigger.set_radius(0.6f);
    trigger.set_height(1.0f);
    trigger.set_center({0.0f, 0.5f, 0.0f});
    // Larger than its trigger and lifted, so it stands well out of the snow on a phone screen.
    GameObject& visual = Child(o, "Visual", {0.0f, 0.35f, 0.0f});
    visual.transform().set_local_scale(Vec3(1.3f));
    Show(visual, shapes.battery, a.look.battery);
    // Bobs a quarter unit on a smooth wave and turns, so it catches the eye; only the eye: the
    // trigger stays on the battery, and nothing reads the visual's pose but drawing.
    auto& bob = visual.add_component<game::PingPongMover>();
    bob.speed = 0.95f;
    bob.magnitude = 0.24f;
    bob.easeCurve = [](float p) { return p * p * (3.0f - 2.0f * p); };
    bob.set_only_when_drawn(true);
    auto& spin = visual.add_component<game::AutoRotator>();
    spin.Speed = {0.0f, 60.0f, 0.0f};
    spin.set_only_when_drawn(true);
    Show(Child(o, "Glow", {0.0f, l.snow.depth + 0.04f, 0.0f}), shapes.glow, a.look.glow, false);
}

void BuildTollBooth(GameObject& root, const TollBoothData& t, const LevelShapes& shapes,
                    const LevelAssets& a) {
    GameObject& o = Child(root, "TollBooth", Ground(t.position));
    auto& booth = o.add_component<game::Toolbooth>();
    Show(Child(o, "Booth"), shapes.booth, a.look.booth);
    GameObject& clipPoint = Child(o, "ClipPoint", Ground(t.laneFrom - t.position));
    auto& clipper = clipPoint.add_component<game::TollBoothClipper>();
    clipper.diameter = t.laneWidth;
    booth.clipper = &clipper;
    booth.clipTransform = &clipPoint.transform();
    booth.endPoint = Ground(t.laneTo - t.position);
    // The barrier arm lifts about its hinge; its mount turns it toward the lane so that the
    // lift (about the arm's own z) always raises it.
    GameObject& mount = Child(o, "BarrierMount", {0.0f, 1.0f, 0.0f});
    const Vec2 toLane = t.laneFrom - t.position;
    if (toLane.x < 0.0f) mount.transform().set_local_euler_angles({0.0f, 180.0f, 0.0f});
    GameObject& barrier = Child(mount, "Barrier");
    Show(barrier, shapes.barrierArm, a.look.booth);
    auto& lift = barrier.add_component<eng::TweenAnimation>();
    lift.kind = eng::TweenAnimation::Kind::Rotate;
    lift.from = Vec3(0.0f);
    lift.to = {0.0f, 0.0f, 80.0f};
    lift.duration = 0.8f;
    booth.animation = &lift;
}

// The aim indicator's meshes, lifted over the snow, and the slide preview under its pivot.
void BuildAimLook(game::AimShotVisual& aim, game::ShovelBot& bot, const LevelData& l,
                  const LevelShapes& shapes, const LevelAssets& a) {
    const float lift = l.snow.depth + 0.12f;
    auto give = [&](eng::MeshRenderer* r, eng::MeshPtr mesh) {
        if (!r) return;
        r->game_object().add_component<eng::MeshHolder>(std::move(mesh));
        r->cast_shadows = false;
        r->transform().set_local_position({0.0f, lift, 0.0f});
    };
    give(aim.Circle.get(), shapes.aimRing);
    give(aim.Arrow.get(), shapes.aimHead);
    auto body = std::make_shared<eng::Mesh>();
    body->dynamic = true;
    give(aim.StretchedArrow.get(), body);
    if (aim.StretchedArrow) {
        auto& skin = aim.StretchedArrow->game_object().add_component<ArrowSkin>();
        skin.joint = aim.stretchedJoint;
        skin.body = body;
        if (aim.Arrow) skin.head = &aim.Arrow->transform();
    }
    if (!aim.aimPivot || !a.look.dotTemplate) return;
    GameObject& preview =
        Child(aim.aimPivot->game_object(), "slidePreview", {0.0f, lift + 0.05f, 0.0f});
    auto& line = preview.add_component<SlidePreview>();
    line.bot = &bot;
    line.dotTemplate = a.look.dotTemplate.get();
    line.deltaTransparency = a.deltaTransparencyTrajectory;
    line.minTransparency = a.maxTransparencyTrajectory;
    line.dotRadius = a.dotRadiusTrajectory;
}

void BuildRobotLook(game::ShovelBot& bot, const LevelData& l, const LevelShapes& shapes,
                    const LevelAssets& a) {
    struct Variant {
        game::BotVisual* visual;
        eng::MeshPtr mesh;
    };
    for (Variant v : {Variant{bot.shovelbot.get(), shapes.shovelbot},
                      Variant{bot.snowplow.get(), shapes.snowplow}}) {
        if (!v.visual) continue;
        // A little larger than its collider, so it reads at the overview's distance.
        GameObject& body = Child(v.visual->game_object(), "Body");
        body.transform().set_local_scale(Vec3(1.2f));
        Show(body, v.mesh, a.look.robot);
        if (v.visual->smokeFX) {
            v.visual->smokeFX->material = a.look.smoke;
            v.visual->smokeFX->start_color = palette::kSmoke;
            v.visual->smokeFX->start_size = 0.4f;
            v.visual->smokeFX->transform().set_local_position({0.0f, 1.0f, -0.7f});
        }
        for (eng::ParticleSystem* fx : {v.visual->snowFX.get(), v.visual->pickBatteryFX.get()}) {
            if (!fx) continue;
            fx->material = fx == v.visual->snowFX.get() ? a.look.spray : a.look.sparkle;
            fx->start_color = fx == v.visual->snowFX.get() ? palette::kParticle : palette::kSparkle;
            fx->start_size = 0.35f;
            fx->transform().set_local_position({0.0f, 0.6f, 1.0f});
        }
        if (v.visual->AimShotVisual) BuildAimLook(*v.visual->AimShotVisual, bot, l, shapes, a);
    }
    // Snow thrown to both sides of the blade while cutting, and a puff at the launch.
    const float side[2] = {-1.0f, 1.0f};
    eng::ParticleSystem* sprays[2] = {bot.snowPiecesFXLeft.get(), bot.snowPiecesFXRight.get()};
    for (int k = 0; k < 2; ++k) {
        eng::ParticleSystem* fx = sprays[k];
        if (!fx) continue;
        fx->material = a.look.spray;
        fx->start_color = palette::kParticle;
        fx->start_size = 0.45f;
        fx->start_speed = 3.5f;
        fx->spread = 0.35f;
        fx->gravity = 6.0f;
        fx->transform().set_local_position({side[k] * 1.1f, 0.6f, 0.9f});
        fx->transform().set_local_euler_angles({-35.0f, side[k] * 70.0f, 0.0f});
    }
    if (bot.releaseFX) {
        bot.releaseFX->material = a.look.spray;
        bot.releaseFX->start_color = palette::kParticle;
        bot.releaseFX->start_size = 0.4f;
    }
}

game::ShovelBot& BuildRobot(GameObject& root, const LevelData& l, const LevelShapes& shapes,
                            const LevelAssets& a) {
    game::ShovelBotSettings rs;
    rs.position = Ground(l.robotStart);
    rs.maxThrowAttempts = l.charges;
    rs.layer = kRobotLayer;
    rs.maxVelocity = kRobotMaxVelocity;
    rs.linearDamping = kRobotLinearDamping;
    GameObject& robot = Child(root, rs.name);
    game::ShovelBotTemplate(a, rs).build(robot);
    robot.set_tag(game::Obstacle::kPlayerTag);

    // The robot's clip shape follows the shared cut position; the robot's start of cutting
    // starts it.
    GameObject& clip = Child(root, "RobotClip");
    auto& clipper = clip.add_component<game::RuntimeCircleClipper>();
    clipper.diameter = a.cutDiameter;
    clipper.cutPosition = eng::ValueRef<Vec3>(a.cutPosition);
    auto& bind = clip.add_component<ChannelBinding>();
    bind.channel = a.OnBeginCut;
    eng::Ref<game::RuntimeCircleClipper> target(&clipper);
    bind.action = [target] {
        if (target) target->StartClip();
    };
    if (eng::Channel<>* hardHit = a.OnRobotHardHit) {
        auto& hits = robot.add_component<game::CollisionCallbacks>();
        hits.collisionBeganCallback = [hardHit](const eng::Collision& c) {
            if (glm::length(c.relative_velocity) >= kHardHitSpeed) hardHit->raise();
        };
    }
    game::ShovelBot& bot = *robot.get_component<game::ShovelBot>();
    BuildRobotLook(bot, l, shapes,
                   a);  // the robot checks its references as the level's tree is done
    return bot;
}

// A sheet lying over the snow with the arrow painted on it, hidden until the level shows it.
GameObject& BuildTutorialArrow(GameObject& root, const TutorialArrowData& a) {
    GameObject& arrow = Child(root, "TutorialArrow", Ground(a.position) + Vec3(0.0f, 1.2f, 0.0f));
    // Data angles run from +x toward +z, while yaw runs from +z toward +x, hence the subtraction:
    // an angle of 0 becomes a yaw of 90, and 90 becomes 0. The pitch of 90 lays the sheet flat.
    arrow.transform().set_local_euler_angles({90.0f, 90.0f - a.angle, 0.0f});
    constexpr float kUnits = 200.0f, kScale = 0.02f;  // a sheet of 4 x 4 world units
    GameObject& sheet =
        Child(arrow, "Sheet", {-kUnits * kScale * 0.5f, -kUnits * kScale * 0.5f, 0.0f});
    auto& canvas = sheet.add_component<eng::Canvas>();
    canvas.mode = eng::CanvasMode::World;
    canvas.world_size = Vec2(kUnits);
    canvas.world_scale = kScale;
    sheet.add_component<eng::CanvasRenderer>();
    GameObject& image = Child(sheet, "Arrow");
    image.add_component<eng::UiRect>().stretch();
    auto& picture = image.add_component<eng::Image>();
    // Made on the first call and kept, so levels built later reuse the sprite instead of making it
    // again.
    static const eng::SpritePtr kArrow = eng::sprites::Arrow(128);
    picture.sprite = kArrow;
    picture.color = {1.0f, 0.62f, 0.16f, 0.95f};
    arrow.set_active(false);
    return arrow;
}

}  // namespace

eng::Result<void> CheckLevelSettings(const LevelData& l) {
    if (auto r =
            game::TrunkGrid::Validate(l.snow.blockSize, l.snow.columns, l.snow.rows, l.snow.depth);
        !r)
        return eng::Error{l.file, "/snow", r.error().expected};
    if (l.tollBooth)
        if (auto r = game::ClipShapeBehaviour::Validate(10, l.tollBooth->laneWidth); !r)
            return eng::Error{l.file, "/tollBooth/laneWidth", r.error().expected};
    eng::TexturePtr brush = MakeSnowBrush();
    for (std::size_t i = 0; i < l.slots.size(); ++i) {
        eng::TexturePtr mask = BayMask(l.slots[i].size);
        if (auto r = game::Dirt::ValidateSettings(mask.get(), brush.get(), kSlotMaskMult); !r)
            return eng::Error{l.file, "/slots/" + std::to_string(i), r.error().expected};
    }
    // The navigation build box is 80 units wide around the origin.
    for (Vec2 c : {l.groundMin, l.groundMax})
        if (c.x < -38.0f || c.x > 38.0f || c.y < -38.0f || c.y > 38.0f)
            return eng::Error{l.file, "/ground",
                              "expected the ground rectangle within [-38, 38] on both axes"};
    return {};
}

eng::TexturePtr MakeSnowBrush() {
    auto t = std::make_shared<eng::Texture>(kBrushSize, kBrushSize);
    // In mask pixels, from the stamp's centre: a brush pixel wipes when all of it lies within the
    // cut's radius. The robot may sit anywhere in its hit pixel, which the cut's outline (0.1
    // beyond the radius) more than makes up for.
    const float radius = kRobotCutDiameter * 0.5f * kMaskPixelsPerUnit;
    const float centre = kBrushSize * kSlotMaskMult * 0.5f;
    for (int x = 0; x < kBrushSize; ++x)
        for (int y = 0; y < kBrushSize; ++y) {
            // Finds the farthest of the pixel's four corners. With a brush of 8 pixels and a mult
            // of 2, for example, centre is 8 and pixel (5, 4) has corners from (2, 0) to (4, 2)
            // off it, so far is 4.47: a radius of 5 wipes the pixel, a radius of 4 leaves it
            // although its near corner lies within.
            float far = 0.0f;
            for (int cx = 0; cx <= 1; ++cx)
                for (int cy = 0; cy <= 1; ++cy)
                    far = std::max(far, glm::length(Vec2((x + cx) * kSlotMaskMult - centre,
                                                         (y + cy) * kSlotMaskMult - centre)));
            t->set_pixel(x, y, eng::Color(0.0f, far <= radius ? 0.0f : 1.0f, 0.0f, 1.0f));
        }
    return t;
}

eng::TexturePtr BayMask(Vec2 baySize) {
    const int w = std::max(1, static_cast<int>(std::lround(baySize.x * kMaskPixelsPerUnit)));
    const int h = std::max(1, static_cast<int>(std::lround(baySize.y * kMaskPixelsPerUnit)));
    auto t = std::make_shared<eng::Texture>(w, h, eng::TextureFormat::RgbaFloat);
    t->fill(eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
    return t;
}

eng::ObjectTemplate LevelTemplate(const LevelData& level, const LevelAssets& assets) {
    // The shapes are looked up when the level is built, not here: a level set names every level
    // but builds them one at a time, and the store keeps only what recent builds asked for.
    return {level.name.empty() ? level.file : level.name,
            [level, assets, key = LevelShapesKey(level)](GameObject& root) {
                const LevelData& l = level;
                const std::shared_ptr<const LevelShapes> shapes = SharedLevelShapes(l, key);
                // Created first so that it hears the gameplay start before the slots and cars.
                GameObject& ctrlObject = Child(root, "LevelController");
                auto& ctrl = ctrlObject.add_component<game::LevelController>();
                if (assets.levelController)
                    assets.levelController->set_silently(eng::Ref<game::LevelController>(&ctrl));
                ctrl.OnStartGameplay = assets.OnStartGameplay;
                ctrl.AllowDigSnow = assets.AllowCut;
                ctrl.playerBeginPos = Ground(l.robotStart);
                const Vec2 c = (l.groundMin + l.groundMax) * 0.5f, size = l.groundMax - l.groundMin;
                ctrl.playArea = eng::Bounds{Ground(c), Vec3(size.x, 10.0f, size.y)};
                if (assets.maxAccumulatedForce)
                    assets.maxAccumulatedForce->set_silently(l.robotMaxForce);

                BuildGround(root, l, *shapes, assets);
                BuildSnow(root, l, *shapes, assets);
                for (std::size_t i = 0; i < l.slots.size(); ++i)
                    ctrl.ParkingSlots.emplace_back(
                        &BuildSlot(root, i, l.slots[i], l, shapes->bays[i], assets));
                for (std::size_t i = 0; i < l.slots.size(); ++i)
                    ctrl.Vehicles.emplace_back(&BuildCar(root, i, l, shapes->bays[i], assets));
                for (std::size_t i = 0; i < l.obstacles.size(); ++i)
                    BuildObstacle(root, i, l.obstacles[i], shapes->obstacles[i], assets);
                for (std::size_t i = 0; i < l.batteries.size(); ++i)
                    BuildBattery(root, i, l.batteries[i], l, *shapes, assets);
                if (l.tollBooth) BuildTollBooth(root, *l.tollBooth, *shapes, assets);
                if (l.tutorialArrow)
                    ctrl.arrowAnimation = &BuildTutorialArrow(root, *l.tutorialArrow);
                ctrl.ShovelBot = &BuildRobot(root, l, *shapes, assets);
                for (auto& slot : ctrl.ParkingSlots)
                    slot->captionClearOf = &ctrl.ShovelBot->transform();
            }};
}

}  // namespace plow
