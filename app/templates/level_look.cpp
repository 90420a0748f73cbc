/*
 * Builds in code the materials and meshes that a level is drawn with. A mesh function fills a
 * ShapeBuffer with boxes, bands, quads and cones in the object's own space and turns it into a
 * mesh, while FlatQuad writes its four vertices directly. The ground and its surroundings take
 * their shape from the level's data, and the other models from fixed numbers or a few sizes.
 * MakeLevelLook creates the materials, and their render queues decide how the flat layers stack
 * over the ground and the snow. No state is kept between calls, so the same input gives the same
 * geometry. Vehicles are modelled with their front towards +z.
 */
#include "app/templates/level_look.h"

#include <algorithm>
#include <cmath>

#include "app/templates/palette.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shape_buffer.h"
#include "engine/scene/game_object.h"
#include "game/content/game_shadings.h"

namespace plow {

using eng::Color;
using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
namespace pal = palette;
namespace prop = eng::material_property;

namespace {

// The see-through layers are offsets from this queue, and a higher number draws later: bay marking
// (+10), snow (+100), bay hint and outline (+110, +115), battery glow (+150), trajectory dots and
// aim (+190, +200), particles (+290 to +310). Moving the bay marking above +100 would draw it
// after the snow instead of before it.
constexpr int kShadowQueue = eng::Material::kTransparentQueue;
// The land round the park fills most of the screen: drawn after every other opaque thing, so the
// depth test turns away its pixels under the park, the snow and the cars before they are shaded.
constexpr int kBackdropQueue = eng::Material::kOpaqueQueue + 500;

// Each call makes a separate material, so changing one look's tint or queue leaves the others
// alone. The defaults suit plain opaque objects: the opaque queue and a white tint.
eng::MaterialPtr Make(const char* name, eng::Shading shading,
                      int queue = eng::Material::kOpaqueQueue, Color tint = Color::white()) {
    auto m = std::make_shared<eng::Material>(nullptr, name);
    m->shading = shading;
    m->render_queue = queue;
    m->set_color(prop::kTint, tint);
    return m;
}

const Mat4 kId(1.0f);

// A cone or frustum standing on y0 up to y1, radius r0 at the bottom and r1 at the top.
void Frustum(eng::ShapeBuffer& s, Vec2 c, float r0, float r1, float y0, float y1, Color top,
             Color side, int segments = 18) {
    // The side's lean, used to tilt its normals upward: radius 1 at the bottom and 0 at the top
    // over a height of 2 gives 0.5. The lower bound on the height keeps a flat shape from dividing
    // by zero.
    const float slope = (r0 - r1) / std::max(y1 - y0, 1e-3f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * eng::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * eng::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // One normal for the whole facet, taken halfway between its two edges, so the sides look
        // faceted rather than round.
        const Vec3 n = eng::normalized(eng::normalized(d0 + d1) + Vec3(0, slope, 0));
        const Vec3 b0{c.x + r0 * d0.x, y0, c.y + r0 * d0.z},
            b1{c.x + r0 * d1.x, y0, c.y + r0 * d1.z};
        const Vec3 t0{c.x + r1 * d0.x, y1, c.y + r1 * d0.z},
            t1{c.x + r1 * d1.x, y1, c.y + r1 * d1.z};
        s.quad(b0, b1, t1, t0, side, n);
        // A cone with r1 = 0 has no top to close, and its side quads shrink to triangles because
        // t0 and t1 coincide. The bottom is left open for every shape.
        if (r1 > 0.0f) s.triangle({c.x, y1, c.y}, t1, t0, top, {0, 1, 0});
    }
}

// Dashes of a painted line on the ground from a to b.
void Dashes(eng::ShapeBuffer& s, Vec3 a, Vec3 b, float width, float dash, float gap, Color c) {
    const Vec3 d = b - a;
    const float len = eng::length(d);
    // The direction below divides by the length, so a line with almost no length draws nothing.
    if (len < 1e-3f) return;
    const Vec3 u = d / len;
    // The last dash is cut at the line's end. With length 4, dash 1.6 and gap 1.2, the dashes
    // cover 0 to 1.6 and 2.8 to 4.
    for (float t = 0.0f; t < len; t += dash + gap)
        s.band(kId, a + u * t, a + u * std::min(t + dash, len), width, c);
}

}  // namespace

LevelLook MakeLevelLook() {
    LevelLook k;
    using S = eng::Shading;
    k.ground = Make("Ground", S::Lit);
    k.surroundings = Make("Surroundings", S::Lit, kBackdropQueue);
    k.car = Make("Car", S::Lit);
    k.robot = Make("Robot", S::Lit);
    k.booth = Make("TollBooth", S::Lit);
    k.obstacle = Make("Obstacle", S::Lit);
    k.battery = Make("Battery", S::Lit);
    k.glow = Make("BatteryGlow", S::Unlit, kShadowQueue + 150,
                  pal::with_alpha(pal::kBatteryGlow, 0.55f));
    k.snowFace = Make("SnowFace", game::shading::SnowFace, kShadowQueue + 100, pal::kSnow);
    // Depth only, before every other opaque thing: under whole snow nothing else is shaded.
    k.snowCover = Make("SnowCover", game::shading::SnowCover, eng::Material::kOpaqueQueue - 100);
    k.snowCover->set_int(prop::kColorMask, 0);
    k.snowWall =
        Make("SnowEdge", game::shading::SnowWall, eng::Material::kOpaqueQueue, pal::kSnowWall);
    k.slot = Make("Slot", game::shading::SlotMarking, kShadowQueue + 10);
    k.slotHint = Make("SlotHint", game::shading::SlotHint, kShadowQueue + 110);
    k.bayOutline = Make("BayOutline", S::Unlit, kShadowQueue + 115);
    k.aim = Make("Aim", S::Unlit, kShadowQueue + 200);
    // The depth test passes everywhere, so the aim stays visible even where snow or a wall stands
    // in front of it.
    k.aim->set_int(prop::kZTest, static_cast<int>(eng::CompareFunction::Always));
    k.dot = Make("TrajectoryDot", S::Unlit, kShadowQueue + 190);
    k.dot->set_color(prop::kColor, pal::kDot);
    k.spray = Make("Spray", S::Particle, kShadowQueue + 300);
    k.smoke = Make("Smoke", S::Particle, kShadowQueue + 290);
    k.sparkle = Make("Sparkle", S::Particle, kShadowQueue + 310);
    eng::MeshPtr dot = DotMesh();
    eng::MaterialPtr dotMaterial = k.dot;
    // The mesh and the material are captured by value as shared pointers, so the template keeps
    // them alive by itself. Every dot made from it shares that one mesh and material: a change to
    // k.dot shows on all of them.
    k.dotTemplate = std::make_shared<eng::ObjectTemplate>(
        eng::ObjectTemplate{"TrajectoryDot", [dot, dotMaterial](eng::GameObject& root) {
                                root.add_component<eng::MeshHolder>(dot);
                                auto& r = root.add_component<eng::MeshRenderer>(dotMaterial);
                                r.cast_shadows = false;
                            }});
    return k;
}

// Draws a bay centred on the origin with its mouth at -z, the same orientation that SlotData gives
// to yaw 0. size.x is the width and size.y the length along z.
eng::MeshPtr BayOutlineMesh(Vec2 size, Color carColor) {
    eng::ShapeBuffer b;
    // w is the bar width, and a bar's centre sits half of it inside the edge. A 3 wide bay has
    // side bars centred at x = -1.38 and 1.38, each reaching from 1.26 to 1.5 away from the
    // middle.
    const float hx = size.x * 0.5f, hz = size.y * 0.5f, w = 0.24f;
    // Sides and head as bars just inside the bay's edge, so the outline is the bay's own size.
    b.band(kId, {-hx + w * 0.5f, 0, -hz}, {-hx + w * 0.5f, 0, hz}, w, pal::kBayOutline);
    b.band(kId, {hx - w * 0.5f, 0, -hz}, {hx - w * 0.5f, 0, hz}, w, pal::kBayOutline);
    b.band(kId, {-hx, 0, hz - w * 0.5f}, {hx, 0, hz - w * 0.5f}, w, pal::kBayOutline);
    // The mouth, where the car comes in: dashed.
    Dashes(b, {-hx, 0, -hz + w * 0.35f}, {hx, 0, -hz + w * 0.35f}, w * 0.7f, 0.35f, 0.3f,
           pal::kBayOutline);
    // The car's colour as a mark across the head.
    b.band(kId, {-hx + w, 0, hz - w * 2.2f}, {hx - w, 0, hz - w * 2.2f}, w * 1.6f, carColor);
    // The coloured mark above runs from 0.336 to 0.72 short of the head edge, while the head bar
    // ends at 0.24, so a thin gap keeps the two apart.
    return b.to_mesh();
}

// A rectangle facing up at height y, centred on the origin, w along x and l along z. Texture u
// grows with x and v with z. Both triangles are wound so that their front is the upper side;
// reversing the index order would turn them face down.
eng::MeshPtr FlatQuad(float w, float l, float y) {
    auto m = std::make_shared<eng::Mesh>();
    const float x = w * 0.5f, z = l * 0.5f;
    m->vertices = {{-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->normals.assign(4, Vec3(0, 1, 0));
    m->triangles = {0, 1, 3, 3, 1, 2};
    return m;
}

// Adds four walls of thickness t that stand wholly outside the ground rectangle, so they take no
// room from the park. The two walls along x are longer by t at each end and fill the corners, and
// the two along z fit between them.
void AddWalls(eng::ShapeBuffer& s, const LevelData& l, float t) {
    const Vec2 lo = l.groundMin, hi = l.groundMax;
    constexpr float kH = 0.9f, kCap = 0.12f;
    // a and b are opposite corners of the wall's footprint. The height always comes from kH,
    // whatever b.y holds, and the cap overhangs the wall by 0.03 on each side.
    auto wall = [&](Vec3 a, Vec3 b) {
        s.box(kId, a, {b.x, kH, b.z}, pal::kWall, pal::shade(pal::kWall, 0.88f));
        s.box(kId, {a.x - 0.03f, kH, a.z - 0.03f}, {b.x + 0.03f, kH + kCap, b.z + 0.03f},
              pal::kWallCap, pal::kWallCap);
    };
    wall({lo.x - t, 0, lo.y - t}, {hi.x + t, 0, lo.y});
    wall({lo.x - t, 0, hi.y}, {hi.x + t, 0, hi.y + t});
    wall({lo.x - t, 0, lo.y}, {lo.x, 0, hi.y});
    wall({hi.x, 0, lo.y}, {hi.x + t, 0, hi.y});
}

eng::MeshPtr GroundVisualMesh(const LevelData& l, float wallThickness) {
    eng::ShapeBuffer s;
    const Vec2 lo = l.groundMin, hi = l.groundMax;
    // Asphalt in tiles of slightly different shade, so the surface does not read as flat paint.
    constexpr float kTile = 4.0f;
    // The last tile is trimmed to the ground's edge, so a side of 10 gives tiles of 4, 4 and 2.
    // The small margin keeps rounding from adding a sliver of a tile at the end.
    for (float x = lo.x; x < hi.x - 1e-3f; x += kTile)
        for (float z = lo.y; z < hi.y - 1e-3f; z += kTile) {
            const float x1 = std::min(x + kTile, hi.x), z1 = std::min(z + kTile, hi.y);
            // A shade from 0.96 to just under 1.01, computed from the tile's corner alone. It
            // looks random, yet the same level gets the same pattern each time.
            const float k =
                0.96f +
                0.05f * std::fmod(std::fabs(std::sin(x * 12.9898f + z * 78.233f)) * 43.0f, 1.0f);
            s.quad({x, 0, z}, {x, 0, z1}, {x1, 0, z1}, {x1, 0, z}, pal::shade(pal::kAsphalt, k));
        }
    // The kerb round the inside of the walls.
    constexpr float kKerb = 0.45f, kKerbH = 0.12f;
    // The two kerbs along x run the full width, and the two along z stop kKerb short of each end,
    // so no kerb overlaps another at the corners.
    s.box(kId, {lo.x, 0, lo.y}, {hi.x, kKerbH, lo.y + kKerb}, pal::kKerb,
          pal::shade(pal::kKerb, 0.85f));
    s.box(kId, {lo.x, 0, hi.y - kKerb}, {hi.x, kKerbH, hi.y}, pal::kKerb,
          pal::shade(pal::kKerb, 0.85f));
    s.box(kId, {lo.x, 0, lo.y + kKerb}, {lo.x + kKerb, kKerbH, hi.y - kKerb}, pal::kKerb,
          pal::shade(pal::kKerb, 0.85f));
    s.box(kId, {hi.x - kKerb, 0, lo.y + kKerb}, {hi.x, kKerbH, hi.y - kKerb}, pal::kKerb,
          pal::shade(pal::kKerb, 0.85f));
    // The lane the cars come in by: dashed centre line from the queue into the park, and an arrow.
    const Vec2 first = l.cars.start;
    // The back of the queue, with one car for each bay: three bays and a step of (0, -5) put it 10
    // units behind the first car. The size is unsigned, so the lower bound of 1 keeps an empty bay
    // list from wrapping round to a huge number.
    const Vec2 last =
        l.cars.start +
        l.cars.step * static_cast<float>(std::max<std::size_t>(l.slots.size(), 1) - 1);
    Vec2 dir = first - last;
    // With a single car, or a zero step, both ends of the queue coincide and there is no direction
    // to normalize, so +z is used.
    if (eng::length(dir) < 1e-3f) dir = Vec2(0, 1);
    dir = eng::normalized(dir);
    // The lane runs from 3 units behind the last car to 6 units ahead of the first. Its paint lies
    // 0.02 above the asphalt, because two surfaces at the same height would flicker.
    const Vec3 a{last.x - dir.x * 3.0f, 0.02f, last.y - dir.y * 3.0f};
    const Vec3 b{first.x + dir.x * 6.0f, 0.02f, first.y + dir.y * 6.0f};
    // The direction turned a quarter turn on the ground: a lane along +z gets -x as its side. The
    // dashed lines run 1.6 to either side of the queue, 3.2 apart.
    const Vec3 side(-dir.y, 0.0f, dir.x);
    Dashes(s, a + side * 1.6f, b + side * 1.6f, 0.15f, 1.6f, 1.2f, pal::kLaneLine);
    Dashes(s, a - side * 1.6f, b - side * 1.6f, 0.15f, 1.6f, 1.2f, pal::kLaneLine);
    // The arrow is 2.4 long from the lane's end: a shaft of 1.2, then a head 1.2 long and 1.4
    // wide.
    const Vec3 tip = b + Vec3(dir.x, 0, dir.y) * 2.4f;
    s.band(kId, b, b + Vec3(dir.x, 0, dir.y) * 1.2f, 0.35f, pal::kLaneLine);
    s.triangle(b + Vec3(dir.x, 0, dir.y) * 1.2f + side * 0.7f, tip,
               b + Vec3(dir.x, 0, dir.y) * 1.2f - side * 0.7f, pal::kLaneLine);
    // Hatching at the four corners, as painted no-parking corners.
    for (Vec2 c : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
        // Signs that point from the corner into the park, so the same stripe formula serves all
        // four corners.
        const float sx = c.x < 0.5f * (lo.x + hi.x) ? 1.0f : -1.0f,
                    sz = c.y < 0.5f * (lo.y + hi.y) ? 1.0f : -1.0f;
        for (int i = 1; i <= 3; ++i) {
            // Each stripe joins the two sides of the corner, 0.9 further out than the one before,
            // and starts just past the kerb. Measured from the corner, the first goes from (0.55,
            // 1.35) to (1.35, 0.55).
            const float o = 0.9f * static_cast<float>(i);
            s.band(kId, {c.x + sx * (kKerb + 0.1f), 0.02f, c.y + sz * (kKerb + o)},
                   {c.x + sx * (kKerb + o), 0.02f, c.y + sz * (kKerb + 0.1f)}, 0.18f,
                   pal::kLaneLine);
        }
    }
    AddWalls(s, l, wallThickness);
    return s.to_mesh();
}

eng::MeshPtr SurroundingsMesh(const LevelData& l) {
    eng::ShapeBuffer s;
    const Vec2 c = (l.groundMin + l.groundMax) * 0.5f;
    // Measured from the park's centre, so it must exceed half the ground's extent or the outer
    // pieces would turn inside out. A side of 200 takes up 100 of it and leaves 60 units of land
    // beyond.
    constexpr float kReach = 160.0f;
    // The land in eight pieces round the park's ground, which always covers it there: the pixels
    // under the park are then not even depth-tested against it. The pieces meet corner to corner,
    // so no seam opens between them.
    const float xs[4] = {c.x - kReach, l.groundMin.x, l.groundMax.x, c.x + kReach};
    const float zs[4] = {c.y - kReach, l.groundMin.y, l.groundMax.y, c.y + kReach};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) continue;
            // Slightly below height 0, so the park's ground lies above the land where their edges
            // meet.
            s.quad({xs[i], -0.02f, zs[j]}, {xs[i], -0.02f, zs[j + 1]},
                   {xs[i + 1], -0.02f, zs[j + 1]}, {xs[i + 1], -0.02f, zs[j]}, pal::kVerge);
        }
    // Snow heaped along the outside of the walls, sloping down to the land.
    const Vec2 lo = l.groundMin - Vec2(1.0f), hi = l.groundMax + Vec2(1.0f);
    // The bank starts 1 unit outside the ground at height 0.6 and falls to height 0 over the next
    // 3 units.
    constexpr float kBankH = 0.6f, kBankW = 3.0f;
    const Color bank = pal::kVerge;
    auto slope = [&](Vec3 a, Vec3 b, Vec3 out) {
        // From the wall (a..b, at the bank's top) down and outward along `out`.
        const Vec3 up(0, kBankH, 0), n = eng::normalized(out * kBankH + Vec3(0, kBankW, 0));
        s.quad(a + up, b + up, b + out * kBankW, a + out * kBankW, bank, n);
    };
    // The sides are all walked in the same direction round the park, which makes each quad face up
    // and outward. Swapping the two ends of one would turn its front side down.
    slope({lo.x, 0, lo.y}, {hi.x, 0, lo.y}, {0, 0, -1});
    slope({hi.x, 0, hi.y}, {lo.x, 0, hi.y}, {0, 0, 1});
    slope({lo.x, 0, hi.y}, {lo.x, 0, lo.y}, {-1, 0, 0});
    slope({hi.x, 0, lo.y}, {hi.x, 0, hi.y}, {1, 0, 0});
    // Pine trees in rows beyond the banks, placed by a fixed pattern so every run looks the same.
    for (int i = 0; i < 28; ++i) {
        // Even trees stand on the left and odd ones on the right, 14 on each side.
        const float t = static_cast<float>(i);
        const bool left = i % 2 == 0;
        // The remainder spreads the trees from 4 units before the ground's near edge to 4 units
        // past its far edge, whatever the park's length.
        const float z =
            l.groundMin.y - 4.0f + std::fmod(t * 7.3f, l.groundMax.y - l.groundMin.y + 8.0f);
        // The trunk's centre stands 4.5 to 10.5 units beyond the top of the bank. The bank is 3
        // wide, so the trunk clears its foot by more than a unit.
        const float x = left ? lo.x - 4.5f - std::fmod(t * 3.7f, 6.0f)
                             : hi.x + 4.5f + std::fmod(t * 2.9f, 6.0f);
        const float h = 3.2f + std::fmod(t * 1.7f, 1.8f);
        Frustum(s, {x, z}, 0.25f, 0.25f, 0.0f, 0.6f, pal::kTrunk, pal::kTrunk, 6);
        Frustum(s, {x, z}, h * 0.38f, 0.0f, 0.5f, h * 0.65f, pal::kPine, pal::kPine, 8);
        Frustum(s, {x, z}, h * 0.28f, 0.0f, h * 0.45f, h, pal::kPine, pal::kPine, 8);
        // The snow cap wraps the tip of the pine: at 0.72 h the green cone is about 0.14 h in
        // radius and the cap is 0.16 h, and the cap's point ends a little higher. A narrower cap
        // would sink into the green.
        Frustum(s, {x, z}, h * 0.16f, 0.0f, h * 0.72f, h * 1.02f, pal::kSnow, pal::kSnow, 8);
    }
    return s.to_mesh();
}

eng::MeshPtr CarMesh(int index) {
    // The paints repeat once the index passes the end of the palette. The cast to unsigned comes
    // before the remainder, so a negative index also lands inside the array.
    const Color paint = pal::kCars[static_cast<std::size_t>(index) % std::size(pal::kCars)];
    const Color dark = pal::shade(paint, 0.82f);
    eng::ShapeBuffer s;
    const float hx = 1.0f, hz = 2.15f;
    // Frustum can only build upright shapes, so the wheels are short upright drums that show below
    // and beside the body, which starts at 0.25.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-0.62f, 0.62f})
            Frustum(s, {sx * (hx - 0.05f), sz * hz}, 0.36f, 0.36f, 0.0f, 0.5f, pal::kTyre,
                    pal::kTyre, 8);
    s.box(kId, {-hx, 0.25f, -hz}, {hx, 0.85f, hz}, paint, dark);
    s.box(kId, {-hx * 0.84f, 0.85f, -hz * 0.42f}, {hx * 0.84f, 1.35f, hz * 0.46f}, pal::kWindow,
          pal::kWindow);
    s.box(kId, {-hx * 0.8f, 1.35f, -hz * 0.34f}, {hx * 0.8f, 1.45f, hz * 0.38f},
          pal::shade(paint, 1.08f), dark);
    // Bonnet stripe, headlights at the front (+z) and tail lights at the back.
    s.box(kId, {-0.18f, 0.85f, hz * 0.5f}, {0.18f, 0.87f, hz * 0.98f}, pal::shade(paint, 1.2f),
          paint);
    // The lights stick out 0.05 beyond the body's end faces, so they do not share a plane with the
    // paint.
    for (float sx : {-1.0f, 1.0f}) {
        s.box(kId, {sx * hx * 0.78f - 0.2f, 0.5f, hz}, {sx * hx * 0.78f + 0.2f, 0.7f, hz + 0.05f},
              pal::kHeadlight, pal::kHeadlight);
        s.box(kId, {sx * hx * 0.78f - 0.2f, 0.5f, -hz - 0.05f}, {sx * hx * 0.78f + 0.2f, 0.7f, -hz},
              pal::kTailLight, pal::kTailLight);
    }
    return s.to_mesh();
}

eng::MeshPtr ShovelbotMesh() {
    eng::ShapeBuffer s;
    // Nearly all of the model is laid out in multiples of r along x and z, while heights are
    // fixed. Changing r widens or narrows the robot but does not make it taller.
    const float r = 0.78f;
    // Tracks, body, a dark top panel with the status light, and the wide blade in front (+z).
    for (float sx : {-1.0f, 1.0f})
        s.box(kId, {sx * r - 0.18f, 0.0f, -r}, {sx * r + 0.18f, 0.38f, r * 0.75f}, pal::kTyre,
              pal::kTyre);
    s.box(kId, {-r * 0.82f, 0.15f, -r * 0.95f}, {r * 0.82f, 0.85f, r * 0.62f}, pal::kRobotBody,
          pal::shade(pal::kRobotBody, 0.86f));
    s.box(kId, {-r * 0.6f, 0.85f, -r * 0.8f}, {r * 0.6f, 1.0f, r * 0.15f}, pal::kRobotTop,
          pal::kRobotTop);
    // Only the top face has the light's colour, so the status light reads from above and its side
    // blends into the dark panel.
    Frustum(s, {0.0f, -r * 0.45f}, 0.14f, 0.14f, 1.0f, 1.16f, pal::kRobotLight, pal::kRobotTop, 10);
    // Two arms that start inside the body and end at the back of the blade, so blade and body look
    // joined.
    s.box(kId, {-r * 0.5f, 0.25f, r * 0.6f}, {-r * 0.3f, 0.42f, r * 0.95f}, pal::kRobotTop,
          pal::kRobotTop);
    s.box(kId, {r * 0.3f, 0.25f, r * 0.6f}, {r * 0.5f, 0.42f, r * 0.95f}, pal::kRobotTop,
          pal::kRobotTop);
    // The blade is 3 r wide, about 2.34 units, against about 1.28 for the body.
    s.box(kId, {-r * 1.5f, 0.04f, r * 0.95f}, {r * 1.5f, 0.62f, r * 1.2f}, pal::kRobotBlade,
          pal::shade(pal::kRobotBlade, 0.8f));
    s.box(kId, {-r * 1.5f, 0.0f, r * 1.15f}, {r * 1.5f, 0.1f, r * 1.32f}, pal::kBladeEdge,
          pal::kBladeEdge);
    return s.to_mesh();
}

eng::MeshPtr SnowplowMesh() {
    eng::ShapeBuffer s;
    const float r = 0.78f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-0.55f, 0.45f})
            Frustum(s, {sx * r * 0.85f, sz * r * 1.2f}, 0.3f, 0.3f, 0.0f, 0.35f, pal::kTyre,
                    pal::kTyre, 8);
    s.box(kId, {-r * 0.75f, 0.2f, -r * 1.1f}, {r * 0.75f, 0.65f, r * 0.7f}, pal::kPlowBody,
          pal::shade(pal::kPlowBody, 0.86f));
    s.box(kId, {-r * 0.65f, 0.65f, -r * 0.35f}, {r * 0.65f, 1.2f, r * 0.45f}, pal::kPlowBody,
          pal::shade(pal::kPlowBody, 0.8f));
    s.box(kId, {-r * 0.55f, 0.8f, r * 0.45f}, {r * 0.55f, 1.1f, r * 0.47f}, pal::kWindow,
          pal::kWindow);
    s.box(kId, {-r * 0.5f, 1.2f, -r * 0.1f}, {r * 0.5f, 1.3f, r * 0.15f}, pal::kBeacon,
          pal::kBeacon);
    // The angled plough: a wedge wider than the truck.
    s.quad({-r * 1.55f, 0.05f, r * 1.0f}, {-r * 1.55f, 0.7f, r * 1.0f}, {0.0f, 0.7f, r * 1.45f},
           {0.0f, 0.05f, r * 1.45f}, pal::kPlowBlade, eng::normalized(Vec3(-0.3f, 0, 1)));
    // The right half mirrors the left: both meet at the point in front, at 1.45 r, and sweep back
    // to 1.0 r at the tips. The two quads after it close the top edge, 0.15 r thick.
    s.quad({0.0f, 0.05f, r * 1.45f}, {0.0f, 0.7f, r * 1.45f}, {r * 1.55f, 0.7f, r * 1.0f},
           {r * 1.55f, 0.05f, r * 1.0f}, pal::kPlowBlade, eng::normalized(Vec3(0.3f, 0, 1)));
    s.quad({-r * 1.55f, 0.7f, r * 1.0f}, {-r * 1.55f, 0.7f, r * 0.85f}, {0.0f, 0.7f, r * 1.3f},
           {0.0f, 0.7f, r * 1.45f}, pal::shade(pal::kPlowBlade, 1.1f));
    s.quad({0.0f, 0.7f, r * 1.45f}, {0.0f, 0.7f, r * 1.3f}, {r * 1.55f, 0.7f, r * 0.85f},
           {r * 1.55f, 0.7f, r * 1.0f}, pal::shade(pal::kPlowBlade, 1.1f));
    return s.to_mesh();
}

eng::MeshPtr BoothMesh() {
    eng::ShapeBuffer s;
    s.box(kId, {-1.0f, 0.0f, -1.0f}, {1.0f, 0.25f, 1.0f}, pal::kKerb,
          pal::shade(pal::kKerb, 0.85f));
    s.box(kId, {-0.85f, 0.25f, -0.85f}, {0.85f, 2.3f, 0.85f}, pal::kBooth,
          pal::shade(pal::kBooth, 0.85f));
    // The glass is 0.02 wider than the booth on each side, so it covers the wall instead of lying
    // in the same plane.
    s.box(kId, {-0.87f, 1.2f, -0.87f}, {0.87f, 1.9f, 0.87f}, pal::kWindow, pal::kBoothGlass);
    s.box(kId, {-1.15f, 2.3f, -1.15f}, {1.15f, 2.55f, 1.15f}, Color::white(), pal::kBarrier);
    Frustum(s, {0.0f, 0.0f}, 0.25f, 0.25f, 0.0f, 1.0f, pal::kRobotTop, pal::kRobotTop, 8);
    return s.to_mesh();
}

// The hinge is at the origin and the arm extends along +x, so turning the object swings the arm
// about its housing. The stripes begin where the housing ends, at 0.3, so the tip is at length +
// 0.3.
eng::MeshPtr BarrierArmMesh(float length) {
    eng::ShapeBuffer s;
    constexpr int kStripes = 7;
    for (int i = 0; i < kStripes; ++i) {
        const float x0 = 0.3f + length * static_cast<float>(i) / kStripes;
        const float x1 = 0.3f + length * static_cast<float>(i + 1) / kStripes;
        // Seven stripes is an odd number, so both the first and the last have the barrier colour.
        const Color c = i % 2 ? Color::white() : pal::kBarrier;
        s.box(kId, {x0, -0.1f, -0.1f}, {x1, 0.1f, 0.1f}, c, pal::shade(c, 0.85f));
    }
    s.box(kId, {-0.35f, -0.25f, -0.25f}, {0.3f, 0.25f, 0.25f}, pal::kRobotTop, pal::kRobotTop);
    return s.to_mesh();
}

// The block stands on height 0 with its footprint centred on the origin; size.y is its full
// height.
eng::MeshPtr BlockMesh(Vec3 size) {
    eng::ShapeBuffer s;
    const float x = size.x * 0.5f, z = size.z * 0.5f, h = size.y;
    s.box(kId, {-x, 0, -z}, {x, h, z}, pal::shade(pal::kObstacle, 1.12f), pal::kObstacle);
    // Yellow and black warning bands along the sides.
    const float y0 = h * 0.55f, y1 = h * 0.8f;
    s.box(kId, {-x - 0.02f, y0, -z - 0.02f}, {x + 0.02f, y1, z + 0.02f}, pal::kWarning,
          pal::kWarning);
    return s.to_mesh();
}

eng::MeshPtr ConeMesh(float radius, float height) {
    eng::ShapeBuffer s;
    // The square foot is 2.4 radii across, so it reaches beyond the given radius.
    s.box(kId, {-radius * 1.2f, 0, -radius * 1.2f}, {radius * 1.2f, 0.08f, radius * 1.2f},
          pal::kBollard, pal::shade(pal::kBollard, 0.8f));
    Frustum(s, {0, 0}, radius, radius * 0.22f, 0.08f, height, pal::kBollard, pal::kBollard);
    // The white band lies just outside the cone. At height 1 the cone's radius is about 0.69 of
    // the base at the band's lower edge and 0.54 at its upper edge, against 0.72 and 0.55 for the
    // band.
    Frustum(s, {0, 0}, radius * 0.72f, radius * 0.55f, height * 0.45f, height * 0.62f,
            Color::white(), Color::white());
    return s.to_mesh();
}

eng::MeshPtr BatteryMesh() {
    eng::ShapeBuffer s;
    // A large upright cell that stands out of the snow, with a bolt on the side the camera sees.
    Frustum(s, {0, 0}, 0.55f, 0.55f, 0.2f, 1.55f, pal::kBatteryBody, pal::kBatteryBody, 20);
    Frustum(s, {0, 0}, 0.57f, 0.57f, 1.3f, 1.62f, pal::kBatteryCap, pal::kBatteryCap, 20);
    Frustum(s, {0, 0}, 0.22f, 0.22f, 1.62f, 1.85f, pal::kBatteryCap, pal::kBatteryCap, 12);
    // The bolt is 0.02 in front of the cell, whose radius is 0.55; level with the surface or
    // behind it, it would be partly hidden. Its two triangles overlap between heights 0.78 and
    // 0.82, which joins them into one zigzag.
    const float z = -0.57f;
    const Vec3 n(0, 0, -1);
    s.triangle({0.12f, 1.22f, z}, {-0.22f, 0.78f, z}, {0.02f, 0.78f, z}, pal::kBolt, n);
    s.triangle({-0.02f, 0.82f, z}, {0.22f, 0.82f, z}, {-0.12f, 0.36f, z}, pal::kBolt, n);
    return s.to_mesh();
}

eng::MeshPtr GlowRingMesh(float radius) {
    eng::ShapeBuffer s;
    s.ring(kId, {0, 0, 0}, radius * 0.78f, radius, Color::white(), 28);
    // The faint disc fills the ring's hole exactly and lies 0.005 lower, so the two are never at
    // the same height.
    s.disc(kId, {0, -0.005f, 0}, radius * 0.78f, Color(1, 1, 1, 0.35f), 28);
    return s.to_mesh();
}

eng::MeshPtr AimRingMesh() {
    eng::ShapeBuffer s;
    s.ring(kId, {0, 0, 0}, 1.15f, 1.38f, Color::white(), 36);
    return s.to_mesh();
}

eng::MeshPtr AimHeadMesh() {
    eng::ShapeBuffer s;
    // The base is centred on the origin and the point is 1 unit along +z, so the head can be set
    // at the end of a line and turned to follow it.
    s.triangle({-0.7f, 0, 0}, {0, 0, 1.0f}, {0.7f, 0, 0}, Color::white());
    return s.to_mesh();
}

eng::MeshPtr DotMesh() {
    eng::ShapeBuffer s;
    // The dot is 1 unit across, so an object's scale is directly the dot's diameter.
    s.disc(kId, {0, 0, 0}, 0.5f, Color::white(), 12);
    return s.to_mesh();
}

}  // namespace plow
