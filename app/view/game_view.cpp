/*
 * Draws the running level each frame straight from the scene's live components, using simple
 * solids, bands and discs in place of authored models. Each frame first sorts the visible objects
 * into lists, then picks a camera, then runs the drawing passes in a fixed order from the ground
 * up to the HUD. The passes share one shape batch, which each of them clears, fills and submits
 * before the next begins, so geometry left in it unsubmitted is lost. Game state is only read
 * here, apart from the main camera's pixel size, which is updated to the window.
 */
#include "app/view/game_view.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "app/view/palette.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/world.h"
#include "engine/tween/tween_animation.h"
#include "game/flow/level_controller.h"
#include "game/parking/obstacle.h"
#include "game/parking/parking_slot.h"
#include "game/parking/toolbooth.h"
#include "game/parking/vehicle.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/bot_visual.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/destructible_trunk.h"
#include "game/snow/dirt.h"

namespace plow {

using eng::Color;
using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
namespace pal = palette;

namespace {

// Cap on the drawn height of the boundary walls, whose colliders may be much taller: a collider 2
// units high is drawn as a kerb of 0.5.
constexpr float kKerbHeight = 0.5f;
// Distance from the focus point to each side of the surrounding snow quad, which is therefore 600
// units across.
constexpr float kVergeMargin = 300.0f;
constexpr float kOverlayHeight = 1.25f;  // above the snow's top so the aim reads over it

// Scale is dropped as well as tilt, so sizes passed with this matrix are world units.
Mat4 flat_model(const eng::Transform& t) {
    // The pose on the ground: position and turn about +y only (the view's solids stay upright).
    const Vec3 f = t.forward();
    // Measured from +z toward +x, matching a rotation about +y: forward (1, 0, 0) gives 90
    // degrees, which turns local +z onto world +x. A forward pointing straight up gives atan2(0,
    // 0), which is 0, so the solid faces +z.
    const float yaw = std::atan2(f.x, f.z);
    return glm::rotate(glm::translate(Mat4(1.0f), t.position()), yaw, Vec3(0, 1, 0));
}

// Liveness is tested first, so the hierarchy is consulted only for an object that still exists.
bool shown(const eng::GameObject& o) {
    return o.alive() && o.active_in_hierarchy();
}

}  // namespace

// The lists hold plain pointers that keep nothing alive, so they are emptied before each
// collection and must not be relied on after the frame that filled them. A new list needs its own
// line here, or its entries pile up from frame to frame.
void GameView::Found::clear() {
    trunks.clear();
    slots.clear();
    cars.clear();
    obstacles.clear();
    batteries.clear();
    walls.clear();
    grounds.clear();
    booths.clear();
    bots.clear();
    aims.clear();
    lines.clear();
    particles.clear();
    controller = nullptr;
}

GameView::GameView(eng::World& world, eng::GlDevice& device, const HudBindings& hud)
    : world_(world), device_(device), hud_(hud) {}

// Takes the same window in two units: the drawable size sets the render target, the fallback
// camera's aspect and the HUD's coordinates, while the size in points goes to the scene camera.
// Both must be current before a frame is rendered.
void GameView::set_screen(Vec2 drawable, Vec2 points) {
    drawable_ = drawable;
    points_ = points;
}

// Walks the scene once per frame so that the passes need no searches of their own. One object may
// land in several lists, since the tests are independent; list order follows scene order, which
// also decides the cars' paint.
void GameView::collect() {
    found_.clear();
    world_.scene().objects(objects_);
    for (eng::GameObject* o : objects_) {
        if (!shown(*o)) continue;
        if (auto* t = o->get_component<game::DestructibleTrunk>()) found_.trunks.push_back(t);
        if (auto* s = o->get_component<game::ParkingSlot>()) found_.slots.push_back(s);
        if (auto* c = o->get_component<game::Vehicle>()) found_.cars.push_back(c);
        if (auto* b = o->get_component<game::Toolbooth>()) found_.booths.push_back(b);
        if (auto* r = o->get_component<game::ShovelBot>()) found_.bots.push_back(r);
        if (auto* a = o->get_component<game::AimShotVisual>()) found_.aims.push_back(a);
        // A line renderer has to be enabled as well as on a visible object, because the aiming
        // code may switch off the component alone.
        if (auto* l = o->get_component<eng::LineRenderer>(); l && l->enabled())
            found_.lines.push_back(l);
        if (auto* p = o->get_component<eng::ParticleSystem>(); p && p->particle_count() > 0)
            found_.particles.push_back(p);
        // The first controller met wins; later ones are ignored.
        if (auto* lc = o->get_component<game::LevelController>(); lc && !found_.controller)
            found_.controller = lc;
        // Kept in a variable because the wall test below needs it again: an obstacle with a box
        // collider would otherwise be drawn a second time as a kerb.
        const bool obstacle = o->get_component<game::Obstacle>() != nullptr;
        if (obstacle) found_.obstacles.push_back(o);
        if (o->compare_tag(game::ShovelBot::kBatteryTag)) found_.batteries.push_back(o);
        // The mesh holder is part of the condition because the camera and ground passes
        // dereference it without checking.
        if (o->name() == "Ground" && o->get_component<eng::MeshHolder>())
            found_.grounds.push_back(o);
        // Whatever solid box remains counts as a wall. Triggers such as the bays' volumes,
        // obstacles and cars are left out; any other object given a solid box collider will show
        // up as a kerb.
        if (auto* box = o->get_component<eng::BoxCollider>();
            box && !box->is_trigger() && !obstacle && !o->get_component<game::Vehicle>())
            found_.walls.push_back(o);
    }
}

// Settles the focus point and then the camera. The focus is needed even when the scene has its own
// camera, because the ground pass centres the snow quad on it. With neither a controller nor a
// ground mesh, the previous focus stays.
void GameView::place_camera() {
    if (found_.controller) {
        focus_ = found_.controller->playArea.center;
    } else if (!found_.grounds.empty()) {
        const eng::GameObject& g = *found_.grounds.front();
        const auto& mesh = g.get_component<eng::MeshHolder>()->mesh();
        // The bounds are in the mesh's own space, so the centre goes through the object's
        // transform to become a world point.
        if (mesh) focus_ = g.transform().transform_point(mesh->bounds().center);
    }
    // Flattened so that the snow quad and the overview camera work from ground level, whatever
    // height the source had.
    focus_.y = 0.0f;
    if (eng::Camera* cam = eng::Camera::find_main(world_.scene())) {
        // Written before the view is derived from the camera, so that both agree on the window's
        // current size.
        cam->pixel_size = points_;
        camera_ = FromSceneCamera(*cam);
        return;
    }
    // Fallback for a scene without a main camera; a window of zero height uses an aspect of 1
    // instead of dividing by zero.
    camera_ = OverviewCamera(focus_, drawable_.y > 0.0f ? drawable_.x / drawable_.y : 1.0f);
}

// The order matters. Blended layers write no depth and must follow what they lie on: bay residue
// after the asphalt, buried-bay outlines after the snow, aim and particles after the solids. The
// HUD comes last because it replaces the view projection that the world passes depend on.
void GameView::render() {
    collect();
    place_camera();
    device_.begin_frame(drawable_, pal::kBackground);
    device_.set_view_projection(camera_.view_projection(), Vec3(-0.35f, 0.85f, -0.4f));
    draw_ground();
    draw_slots();
    build_solids();
    draw_snow();
    draw_slot_hints();
    build_overlay();
    draw_hud();
    device_.end_frame();
}

void GameView::draw_ground() {
    shapes_.clear();
    // Snow banks around the park, then the asphalt and its kerbs.
    const Vec3 c = focus_;
    // Lies 0.05 below ground level so that it does not flicker against the asphalt where the two
    // overlap.
    shapes_.quad({c.x - kVergeMargin, -0.05f, c.z - kVergeMargin},
                 {c.x - kVergeMargin, -0.05f, c.z + kVergeMargin},
                 {c.x + kVergeMargin, -0.05f, c.z + kVergeMargin},
                 {c.x + kVergeMargin, -0.05f, c.z - kVergeMargin}, pal::kVerge);
    device_.draw_triangles(shapes_.vertices(), {});
    // The asphalt is the level's own ground mesh under its full transform, so its drawn outline
    // matches the mesh in the scene.
    for (eng::GameObject* g : found_.grounds) {
        eng::DrawParams p;
        p.model = g->transform().local_to_world();
        p.tint = pal::kAsphalt;
        device_.draw_mesh(g->get_component<eng::MeshHolder>()->mesh(), p);
    }
    shapes_.clear();
    for (eng::GameObject* w : found_.walls) {
        const auto* box = w->get_component<eng::BoxCollider>();
        const Vec3 half = box->size() * 0.5f, at = box->center();
        // A wall lower than the cap keeps its own height: 0.3 stays 0.3, while 2.0 becomes 0.5.
        // The box rises from local y of 0 instead of the collider's base.
        const float h = std::min(box->size().y, kKerbHeight);
        shapes_.box(w->transform().local_to_world(), {at.x - half.x, 0.0f, at.z - half.z},
                    {at.x + half.x, h, at.z + half.z}, pal::kKerb, pal::shade(pal::kKerb, 0.8f));
    }
    eng::DrawParams lit;
    lit.lit = true;
    device_.draw_triangles(shapes_.vertices(), lit);
}

// Two passes over the bays: first the painted markings in a single batch, then one draw per bay
// for the remaining snow, since each bay has its own mask texture.
void GameView::draw_slots() {
    shapes_.clear();
    for (game::ParkingSlot* s : found_.slots) {
        const eng::GameObject& o = s->game_object();
        const auto* volume = o.get_component<eng::BoxCollider>();
        // The markings follow the trigger volume's footprint; a bay without one gets a nominal 3
        // by 5.5.
        const Vec2 size = volume ? Vec2(volume->size().x, volume->size().z) : Vec2(3.0f, 5.5f);
        const Mat4 m = o.transform().local_to_world();
        // Half extents, a small lift above the asphalt and the line width. The side lines run half
        // a width past the back edge, 0.08 here, to fill the corners where they meet the back
        // line.
        const float hx = size.x * 0.5f, hz = size.y * 0.5f, y = 0.03f, w = 0.16f;
        const bool blocked = s->CleanButUnreachable();
        // The blocked state is tested first because such a bay is also clean and would otherwise
        // take the clean colour.
        const Color line = blocked        ? pal::kSlotLineBlocked
                           : s->isCleaned ? pal::kSlotLineClean
                                          : pal::kSlotLine;
        // Lines on both sides and across the back; the mouth (local -z) stays open, unless the
        // bay is clean but its car cannot get in: then an amber outline closes it.
        shapes_.band(m, {-hx, y, -hz}, {-hx, y, hz + w * 0.5f}, w, line);
        shapes_.band(m, {hx, y, -hz}, {hx, y, hz + w * 0.5f}, w, line);
        shapes_.band(m, {-hx, y, hz}, {hx, y, hz}, w, line);
        if (blocked) shapes_.band(m, {-hx - w * 0.5f, y, -hz}, {hx + w * 0.5f, y, -hz}, w, line);
        // A parking mark in the bay: a ring with a bar, like the sign painted on the asphalt.
        shapes_.ring(m, {0.0f, y, hz * 0.35f}, 0.55f, 0.68f, pal::with_alpha(line, 0.7f));
    }
    device_.draw_triangles(shapes_.vertices(), {});

    // The snow left in each bay's mask, as a frosting over the asphalt.
    for (game::ParkingSlot* s : found_.slots) {
        game::Dirt* dirt = s->dirt.get();
        if (!dirt || !dirt->meshRenderer) continue;
        const eng::GameObject& bay = dirt->meshRenderer->game_object();
        const auto* holder = bay.get_component<eng::MeshHolder>();
        // The working mask is preferred; until one exists, the base mask shows the bay's starting
        // snow.
        eng::TexturePtr mask =
            dirt->dirtMaskTexture ? dirt->dirtMaskTexture : dirt->dirtMaskTextureBase;
        if (!holder || !holder->mesh() || !mask || !shown(bay)) continue;
        eng::DrawParams p;
        p.model = bay.transform().local_to_world();
        p.tint = pal::kSlotResidue;
        // The mask's green channel acts as opacity: 1 shows full residue, 0 leaves bare asphalt.
        p.mode = eng::TextureMode::GreenAlpha;
        p.texture = mask;
        p.depth_write = false;
        device_.draw_mesh(holder->mesh(), p);
    }
}

// Each snow field has two separate parts, the walls along its cuts and its top face, and either is
// skipped alone when its visual is hidden or its mesh is not there yet.
void GameView::draw_snow() {
    for (game::DestructibleTrunk* t : found_.trunks) {
        if (t->edgeVisual && shown(*t->edgeVisual) && t->grid.edgeMesh) {
            eng::DrawParams p;
            p.model = t->edgeVisual->transform().local_to_world();
            p.tint = pal::kSnowWall;
            p.lit = true;
            device_.draw_mesh(t->grid.edgeMesh, p);
        }
        if (t->faceVisual && shown(*t->faceVisual) && t->faceMesh) {
            eng::DrawParams p;
            p.model = t->faceVisual->transform().local_to_world();
            p.tint = pal::kSnow;
            p.secondary = pal::kSnowRim;
            // With a render texture, its coverage decides where the face shows; without one the
            // face is drawn whole in the plain snow colour.
            if (t->renderer && t->renderer->renderTexture) {
                p.mode = eng::TextureMode::Coverage;
                p.texture = t->renderer->renderTexture;
            }
            device_.draw_mesh(t->faceMesh, p);
        }
    }
}

// Bays still buried show through the snow as faint outlines, so the player sees where to plough.
void GameView::draw_slot_hints() {
    // Height of the snow's top face, taken from the visual itself, with 1 as the fallback when
    // there is none. This one height serves every bay.
    float top = 1.0f;
    for (game::DestructibleTrunk* t : found_.trunks)
        if (t->faceVisual) top = t->faceVisual->transform().position().y;
    shapes_.clear();
    for (game::ParkingSlot* s : found_.slots) {
        if (s->isCleaned) continue;
        const eng::GameObject& o = s->game_object();
        const auto* volume = o.get_component<eng::BoxCollider>();
        const Vec2 size = volume ? Vec2(volume->size().x, volume->size().z) : Vec2(3.0f, 5.5f);
        Mat4 m = o.transform().local_to_world();
        // Overwrites only the world height in the matrix's translation column, keeping the bay's
        // position and turn. A face at 1.0 puts the outline at 1.02, just clear of the surface.
        m[3].y = top + 0.02f;
        const float hx = size.x * 0.5f, hz = size.y * 0.5f, w = 0.12f;
        const Color hint = pal::with_alpha(pal::kSlotLine, 0.45f);
        shapes_.band(m, {-hx, 0.0f, -hz}, {-hx, 0.0f, hz + w * 0.5f}, w, hint);
        shapes_.band(m, {hx, 0.0f, -hz}, {hx, 0.0f, hz + w * 0.5f}, w, hint);
        shapes_.band(m, {-hx, 0.0f, hz}, {hx, 0.0f, hz}, w, hint);
    }
    eng::DrawParams p;
    p.depth_write = false;
    device_.draw_triangles(shapes_.vertices(), p);
}

// Gathers cars, obstacles, batteries, booths and robots into one lit draw. The helpers called here
// only append to the batch; they neither clear nor submit it.
void GameView::build_solids() {
    shapes_.clear();
    for (std::size_t i = 0; i < found_.cars.size(); ++i) build_car(*found_.cars[i], i);
    for (eng::GameObject* o : found_.obstacles) {
        const Mat4 m = o->transform().local_to_world();
        // The drawn solid takes its size from the collider, so what the player sees is what the
        // robot hits. An obstacle with neither a box nor a circle draws nothing.
        if (const auto* box = o->get_component<eng::BoxCollider>()) {
            const Vec3 half = box->size() * 0.5f, at = box->center();
            shapes_.box(m, at - half, at + half, pal::shade(pal::kObstacle, 1.15f), pal::kObstacle);
        } else if (const auto* circle = o->get_component<eng::CircleCollider>()) {
            const Vec3 at = circle->center();
            const float r = circle->radius(), y0 = at.y - circle->height() * 0.5f,
                        y1 = at.y + circle->height() * 0.5f;
            shapes_.cylinder(m, {at.x, at.z}, r, y0, y1, pal::kBollard, pal::kBollard);
            // The white stripe is 2% wider than the post so that the two surfaces do not coincide.
            // On a post 1 unit high it runs from 0.55 to 0.75.
            shapes_.cylinder(m, {at.x, at.z}, r * 1.02f, y0 + (y1 - y0) * 0.55f,
                             y0 + (y1 - y0) * 0.75f, Color::white(), Color::white());
        }
    }
    const float t = world_.time().time;
    for (eng::GameObject* b : found_.batteries) {
        const Mat4 m = flat_model(b->transform());
        // A swing of 0.12 either way, about one cycle every 2.1 seconds. The world x shifts the
        // phase so that batteries in different columns do not move in step. At its lowest the
        // body's base is at 0.18, still above the glow on the ground.
        const float bob = 0.12f * std::sin(t * 3.0f + b->transform().position().x);
        shapes_.disc(m, {0.0f, 0.03f, 0.0f}, 0.9f, pal::with_alpha(pal::kBatteryBody, 0.25f));
        shapes_.ring(m, {0.0f, 0.04f, 0.0f}, 0.8f, 0.95f, pal::with_alpha(pal::kBatteryBody, 0.8f));
        shapes_.cylinder(m, {0.0f, 0.0f}, 0.48f, 0.3f + bob, 1.4f + bob, pal::kBatteryCap,
                         pal::kBatteryBody, 16);
        shapes_.cylinder(m, {0.0f, 0.0f}, 0.5f, 1.0f + bob, 1.15f + bob, pal::kBatteryCap,
                         pal::kBatteryCap, 16);
        shapes_.cylinder(m, {0.0f, 0.0f}, 0.2f, 1.4f + bob, 1.6f + bob, pal::kBatteryCap,
                         pal::kBatteryCap, 12);
    }
    for (game::Toolbooth* b : found_.booths) build_booth(*b);
    for (game::ShovelBot* r : found_.bots) build_robot(*r);
    eng::DrawParams lit;
    lit.lit = true;
    device_.draw_triangles(shapes_.vertices(), lit);
}

void GameView::build_car(const game::Vehicle& car, std::size_t index) {
    const eng::GameObject& o = car.game_object();
    const auto* body = o.get_component<eng::BoxCollider>();
    const Vec3 size = body ? body->size() : Vec3(2.0f, 1.5f, 4.3f);
    const Mat4 m = flat_model(o.transform());
    // The modulo repeats the palette when there are more cars than colours.
    const Color paint = pal::kCars[index % std::size(pal::kCars)];
    // Widths and lengths below scale with the collider, while heights are fixed. The tyres
    // straddle the body's sides by 0.12: a car 2 units wide has its right tyres from x 0.88 to
    // 1.12.
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    // Tyres, body, glass house and roof.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-0.62f, 0.62f})
            shapes_.box(m, {sx * hx - 0.12f, 0.0f, sz * hz - 0.38f},
                        {sx * hx + 0.12f * sx * sx, 0.5f, sz * hz + 0.38f}, pal::kTyre, pal::kTyre);
    shapes_.box(m, {-hx, 0.25f, -hz}, {hx, 0.85f, hz}, paint, pal::shade(paint, 0.85f));
    shapes_.box(m, {-hx * 0.86f, 0.85f, -hz * 0.45f}, {hx * 0.86f, 1.35f, hz * 0.5f}, pal::kWindow,
                pal::kWindow);
    shapes_.box(m, {-hx * 0.8f, 1.35f, -hz * 0.32f}, {hx * 0.8f, 1.42f, hz * 0.4f},
                pal::shade(paint, 1.1f), pal::shade(paint, 0.9f));
    // Headlights at the front (+z).
    shapes_.box(m, {-hx * 0.8f, 0.5f, hz}, {-hx * 0.4f, 0.7f, hz + 0.05f}, {1.0f, 0.97f, 0.8f},
                {1.0f, 0.97f, 0.8f});
    shapes_.box(m, {hx * 0.4f, 0.5f, hz}, {hx * 0.8f, 0.7f, hz + 0.05f}, {1.0f, 0.97f, 0.8f},
                {1.0f, 0.97f, 0.8f});
}

void GameView::build_robot(const game::ShovelBot& bot) {
    // A robot whose current visual is hidden is not drawn; one with no visual assigned still is.
    if (bot.currentBotVisual && !shown(bot.currentBotVisual->game_object())) return;
    const eng::GameObject& o = bot.game_object();
    const auto* shape = o.get_component<eng::CircleCollider>();
    // Drawn a little larger than its collider so it reads at the overview's distance.
    const float r = (shape ? shape->radius() : 0.6f) * 1.3f;
    const Mat4 m = flat_model(o.transform());
    shapes_.disc(m, {0.0f, 0.02f, 0.0f}, r * 1.25f, {0.0f, 0.0f, 0.0f, 0.25f});
    shapes_.box(m, {-r, 0.1f, -r}, {r, 0.75f, r * 0.7f}, pal::kRobotBody,
                pal::shade(pal::kRobotBody, 0.85f));
    shapes_.box(m, {-r * 0.7f, 0.75f, -r * 0.85f}, {r * 0.7f, 0.95f, -r * 0.3f}, pal::kRobotTop,
                pal::kRobotTop);
    // The blade, wider than the body, and its arms.
    shapes_.box(m, {-r * 1.45f, 0.05f, r * 0.85f}, {r * 1.45f, 0.6f, r * 1.15f}, pal::kRobotBlade,
                pal::shade(pal::kRobotBlade, 0.8f));
    shapes_.box(m, {-r * 0.5f, 0.25f, r * 0.6f}, {-r * 0.3f, 0.4f, r * 0.9f}, pal::kRobotTop,
                pal::kRobotTop);
    shapes_.box(m, {r * 0.3f, 0.25f, r * 0.6f}, {r * 0.5f, 0.4f, r * 0.9f}, pal::kRobotTop,
                pal::kRobotTop);
    // The lamp changes once the used throws reach the limit: with 3 allowed, it shows the dead
    // colour after the third.
    const bool spent = bot.currentThrowAttempt >= bot.maxThrowAttempts;
    shapes_.cylinder(m, {0.0f, -r * 0.58f}, r * 0.2f, 0.95f, 1.05f,
                     spent ? pal::kRobotLightDead : pal::kRobotLight, pal::kRobotTop, 12);
}

void GameView::build_booth(const game::Toolbooth& booth) {
    const eng::GameObject& o = booth.game_object();
    const Mat4 m = o.transform().local_to_world();
    shapes_.box(m, {-0.9f, 0.0f, -0.9f}, {0.9f, 2.2f, 0.9f}, pal::kBooth,
                pal::shade(pal::kBooth, 0.85f));
    shapes_.box(m, {-1.1f, 2.2f, -1.1f}, {1.1f, 2.45f, 1.1f}, Color::white(), pal::kKerb);
    // Without an animation there is no hinge to hang the arm on, so the booth stands alone.
    if (!booth.animation) return;
    // The arm lies along the barrier's local x toward the lane and lifts about its hinge.
    const eng::Transform& arm = booth.animation->transform();
    // Side of the booth the lane lies on, found from the clip transform in the booth's local
    // space: a negative x mirrors the arm, anything else leaves it along +x.
    float toward = 1.0f;
    if (booth.clipTransform)
        toward = o.transform().inverse_transform_point(booth.clipTransform->position()).x < 0.0f
                     ? -1.0f
                     : 1.0f;
    const Mat4 am = arm.local_to_world() * glm::scale(Mat4(1.0f), Vec3(toward, 1.0f, 1.0f));
    constexpr int kStripes = 6;
    constexpr float kLength = 5.5f;
    for (int i = 0; i < kStripes; ++i) {
        // Each stripe starts where the last one ended, so the arm has no gaps. Six stripes share
        // 5.5 units, about 0.92 each, running from 0.9 to 6.4.
        const float x0 = 0.9f + kLength * static_cast<float>(i) / kStripes;
        const float x1 = 0.9f + kLength * static_cast<float>(i + 1) / kStripes;
        const Color c = i % 2 ? Color::white() : pal::kBarrier;
        shapes_.box(am, {x0, -0.1f, -0.12f}, {x1, 0.1f, 0.12f}, c, pal::shade(c, 0.85f));
    }
}

void GameView::build_overlay() {
    shapes_.clear();
    for (game::AimShotVisual* a : found_.aims) build_aim(*a);
    for (eng::LineRenderer* l : found_.lines) {
        const auto& pts = l->positions();
        // World-space lines already hold final positions, so the identity keeps the object's
        // transform from being applied twice.
        const Mat4 m = l->use_world_space ? Mat4(1.0f) : l->transform().local_to_world();
        for (std::size_t i = 1; i < pts.size(); ++i)
            shapes_.band(m, pts[i - 1], pts[i], l->width, l->color);
    }
    for (eng::ParticleSystem* p : found_.particles) {
        for (const eng::Particle& q : p->particles()) {
            // Opacity falls linearly with age: a particle aged 0.5 of 2 seconds keeps 0.75. A
            // lifetime of zero gives 0, which avoids the division and leaves the particle
            // invisible.
            const float life = q.lifetime > 0.0f ? eng::clamp01(1.0f - q.age / q.lifetime) : 0.0f;
            Color c = q.color;
            c.a *= life * pal::kParticle.a;
            shapes_.disc(Mat4(1.0f), q.position + Vec3(0.0f, 0.1f, 0.0f), std::max(q.size, 0.12f),
                         c, 8);
        }
    }
    eng::DrawParams p;
    p.depth_write = false;
    device_.draw_triangles(shapes_.vertices(), p);
}

// Draws the aim in world space from the robot's position and the pivot's heading: dots along the
// predicted slide, a ring round the robot and an arrow that grows with power.
void GameView::build_aim(const game::AimShotVisual& aim) {
    if (!aim.aimShot || !shown(*aim.aimShot) || !aim.shovelBot || !aim.aimPivot) return;
    const game::ShovelBot& bot = *aim.shovelBot;
    const float max = bot.MaxAccumulatedForce() ? bot.MaxAccumulatedForce()->get() : 0.0f;
    // Share of the full launch force, 0 to 1; a missing or zero maximum gives 0 instead of a
    // division by zero.
    const float power = max > 0.0f ? eng::clamp01(bot.CurrentAccumulatedForce() / max) : 0.0f;
    Color tint = aim.arrowMaterial ? aim.arrowMaterial->get_color(
                                         game::AimShotVisual::kTintProperty, Color::white())
                                   : Color::white();
    Vec3 dir = aim.aimPivot->forward();
    dir.y = 0.0f;
    dir = eng::normalized(dir);
    // A normalised heading has length 1, so anything under one half means the pivot has no
    // direction along the ground and there is nothing to draw.
    if (eng::length(dir) < 0.5f) return;
    Vec3 at = bot.transform().position();
    at.y = kOverlayHeight;
    const Mat4 id(1.0f);
    // The predicted slide: a damped body covers speed / damping before it stops.
    const float speed = bot.CurrentAccumulatedForce();
    const float damping = bot.rb ? bot.rb->linear_damping() : 1.2f;
    // Capped at 40 units, which is also the value used when damping is too small to divide by.
    // This is the free slide; walls and obstacles do not shorten it.
    const float reach = std::min(damping > 0.05f ? speed / damping : 40.0f, 40.0f);
    // Speed 12 with damping 1.2 gives a reach of 10 and eight dots, from 2.0 to 9.7, fading from
    // about 0.79 to 0.37 in opacity. A reach of 2 or less draws none.
    for (float d = 2.0f; d < reach; d += 1.1f) {
        const float fade = 1.0f - d / (reach + 1.0f);
        shapes_.disc(id, at + dir * d, 0.22f,
                     pal::with_alpha(pal::shade(tint, 0.8f), 0.3f + 0.6f * fade), 10);
    }
    shapes_.ring(id, at, 1.15f, 1.35f, pal::with_alpha(tint, 0.9f));
    // The shaft is 1 unit long at no power and 5 at full; half power gives 3.
    const float len = 1.0f + 4.0f * power;
    // The heading turned a quarter circle in the ground plane, used to spread the arrowhead's
    // base.
    const Vec3 side(-dir.z, 0.0f, dir.x);
    // The arrow starts at 1.45, just outside the ring's outer radius of 1.35, and its head reaches
    // 0.9 past the shaft.
    const Vec3 base = at + dir * 1.45f, tip = base + dir * (len + 0.9f);
    shapes_.band(id, base, base + dir * len, 0.45f, tint);
    shapes_.triangle(base + dir * len + side * 0.6f, tip, base + dir * len - side * 0.6f, tint);
}

void GameView::draw_hud() {
    shapes_.clear();
    // Uses unscaled time, unlike the batteries' bobbing, so the HUD's timing does not follow the
    // game's time scale.
    hud_.build(shapes_, drawable_, world_.time().unscaled_time);
    // One unit is one drawable pixel, with the origin at the bottom left and y upward; the HUD's
    // shapes must be built in those coordinates.
    device_.set_view_projection(glm::ortho(0.0f, drawable_.x, 0.0f, drawable_.y, -1.0f, 1.0f));
    eng::DrawParams p;
    // Depth left by the world would otherwise hide parts of the HUD; with the test off, its shapes
    // layer by the order they were added.
    p.depth_test = false;
    p.depth_write = false;
    device_.draw_triangles(shapes_.vertices(), p);
}

}  // namespace plow
