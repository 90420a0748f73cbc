/*
 * Builds the meshes, masks and snow grid that a level's data calls for, and keeps finished sets in
 * one store for the process. SharedLevelShapes looks a level up by the bytes of its key, builds it
 * on a miss and drops the oldest sets when the store grows past its limit. Whatever would be
 * filled in lazily, such as mesh bounds, is filled before a set is handed out as const, so worlds
 * on several threads can read it without a lock. Bay masks have a second, weak cache that spans
 * levels. Turning asset sharing off bypasses both caches.
 */
#include "app/templates/level_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <type_traits>

#include "app/templates/level_look.h"
#include "app/templates/level_template.h"
#include "app/templates/palette.h"
#include "engine/core/shared_assets.h"
#include "game/snow/dirt.h"

namespace plow {

namespace {

using eng::Vec2;
using eng::Vec3;

// A horizontal quad over [x0, x1] x [z0, z1] at height y, uv 0..1 along x and z, facing up.
eng::MeshPtr Quad(float x0, float z0, float x1, float z1, float y = 0.0f) {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    // This winding gives +y normals as long as x0 < x1 and z0 < z1, matching the normals set
    // above.
    m->triangles = {0, 1, 3, 3, 1, 2};
    return m;
}

// A closed box centred on the origin's column, standing on y = 0.
eng::MeshPtr Box(Vec3 size) {
    auto m = std::make_shared<eng::Mesh>();
    const float x = size.x * 0.5f, z = size.z * 0.5f, h = size.y;
    m->vertices = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z},
                   {-x, h, -z}, {x, h, -z}, {x, h, z}, {-x, h, z}};
    // Triangles wind so that the faces point outward, the bottom one down. The eight corners are
    // shared between faces, and no normals or uv are set.
    m->triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                    1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    return m;
}

std::size_t MeshBytes(const eng::MeshPtr& m) {
    if (!m) return 0;
    return sizeof(eng::Mesh) + m->vertices.size() * sizeof(Vec3) +
           m->normals.size() * sizeof(Vec3) + m->uv.size() * sizeof(Vec2) +
           m->colors.size() * sizeof(eng::Color) + m->triangles.size() * sizeof(std::uint32_t);
}

// Every mesh a world may read from several threads at once: its bounds are worked out here,
// before it is shared, so that no reader fills the mesh's bounds cache.
template <class Shapes, class F>
void ForEachMesh(Shapes& s, F&& f) {
    // A new mesh field has to be listed here, or its bytes go uncounted and its bounds unfilled.
    // Entries can be null, as the booth and its arm are without a toll booth, so f must cope with
    // that.
    for (auto* m : {&s.groundQuad, &s.groundVisual, &s.surroundings, &s.battery, &s.glow, &s.booth,
                    &s.barrierArm, &s.shovelbot, &s.snowplow, &s.aimRing, &s.aimHead})
        f(*m);
    for (auto& b : s.bays)
        for (auto* m : {&b.paint, &b.ground, &b.outline, &b.hint, &b.car}) f(*m);
    for (auto& o : s.obstacles)
        for (auto* m : {&o.body, &o.visual}) f(*m);
}

template <class T>
void Put(std::string& key, const T& v) {
    // Stops a string or vector from being added by its raw bytes, which would put pointers in the
    // key instead of contents.
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    key.append(bytes, sizeof(T));
}

// A full mask of this size: the one a stored level already holds when there is one (most bays
// share a few sizes, and the masks are most of a level's bytes), otherwise a new one.
eng::TexturePtr FullMask(Vec2 size) {
    if (!eng::asset_sharing()) return BayMask(size);
    static std::mutex mutex;
    static std::map<std::pair<std::uint32_t, std::uint32_t>, std::weak_ptr<eng::Texture>> masks;
    // The floats' bits serve as the key, so only exactly equal sizes meet, and the map's ordering
    // holds for whatever value a float has.
    std::uint32_t w = 0, h = 0;
    std::memcpy(&w, &size.x, sizeof w);
    std::memcpy(&h, &size.y, sizeof h);
    // Held while the mask is made too, so two threads asking for one size cannot both make it.
    std::lock_guard lock(mutex);
    std::weak_ptr<eng::Texture>& kept = masks[{w, h}];
    if (eng::TexturePtr live = kept.lock()) return live;
    eng::TexturePtr made = BayMask(size);
    kept = made;
    // Has to follow the assignment to kept: until then the new entry is empty, counts as expired
    // and would be erased along with the dead ones.
    std::erase_if(masks, [](const auto& m) { return m.second.expired(); });
    return made;
}

// The mutex guards all the other fields. Each key in levels stands exactly once in order, and
// bytes is the sum of the kept sizes.
struct Store {
    std::mutex mutex;
    struct Kept {
        std::shared_ptr<const LevelShapes> shapes;
        std::size_t bytes = 0;
    };
    std::map<std::string, Kept> levels;
    std::deque<std::string> order;  // oldest first
    std::size_t bytes = 0;
};

Store& TheStore() {
    static Store s;
    return s;
}

}  // namespace

std::size_t LevelShapes::bytes() const {
    std::size_t n = sizeof(*this);
    ForEachMesh(*this, [&](const eng::MeshPtr& m) { n += MeshBytes(m); });
    // The snow's edge mesh is not among those ForEachMesh visits, so it is added by hand with the
    // blocks.
    if (snow) {
        n += MeshBytes(snow->edgeMesh);
        for (const game::DestructibleBlock& block : snow->blocks)
            n += sizeof block + block.subVertices.size() * sizeof(Vec3) * 2 +
                 block.subTexCoords.size() * sizeof(Vec2) +
                 block.subTriangles.size() * sizeof(std::int32_t);
    }
    return n;
}

std::shared_ptr<const LevelShapes> MakeLevelShapes(const LevelData& l) {
    auto s = std::make_shared<LevelShapes>();
    // The level's plane is 2D: a Vec2's y is the world's z.
    s->groundQuad = Quad(l.groundMin.x, l.groundMin.y, l.groundMax.x, l.groundMax.y);
    s->groundVisual = GroundVisualMesh(l, kWallThickness);
    s->surroundings = SurroundingsMesh(l);
    const float reach = kRobotCutDiameter * 0.5f;
    for (std::size_t i = 0; i < l.slots.size(); ++i) {
        const Vec2 size = l.slots[i].size;
        BayShapes b;
        const float hx = size.x * 0.5f, hz = size.y * 0.5f;
        b.paint = Quad(-hx, -hz, hx, hz);
        b.ground = Quad(-hx - reach, -hz - reach, hx + reach, hz + reach);
        // Stretches the uv so that 0 and 1 still fall on the bay's edges. With a reach of 1, a bay
        // 3 wide gets a quad 5 wide whose uv runs from -1/3 to 4/3. The corners keep the order
        // Quad lays them in.
        const float du = reach / size.x, dv = reach / size.y;
        b.ground->uv = {{-du, -dv}, {-du, 1 + dv}, {1 + du, 1 + dv}, {1 + du, -dv}};
        // The remainder starts the colours over when there are more bays than colours.
        b.outline = BayOutlineMesh(size, palette::kCars[i % std::size(palette::kCars)]);
        b.hint = FlatQuad(size.x, size.y);
        b.car = CarMesh(static_cast<int>(i));
        b.mask = FullMask(size);
        b.maskSnow = game::Dirt::SnowAmount(*b.mask);
        s->bays.push_back(std::move(b));
    }
    for (const ObstacleData& d : l.obstacles) {
        // A cone's body is the box around it: radius 0.5 and height 1 give a box of 1 x 1 x 1.
        const Vec3 extent = d.shape == ObstacleShape::Box
                                ? Vec3(d.size.x, d.height, d.size.y)
                                : Vec3(2 * d.radius, d.height, 2 * d.radius);
        s->obstacles.push_back({Box(extent), d.shape == ObstacleShape::Box
                                                 ? BlockMesh(extent)
                                                 : ConeMesh(d.radius, d.height)});
    }
    s->battery = BatteryMesh();
    s->glow = GlowRingMesh(1.5f);
    if (const auto& t = l.tollBooth) {
        s->booth = BoothMesh();
        const Vec2 toLane = t->laneFrom - t->position;
        // The arm ends 0.3 short of the lane's far edge and is at least 2 long: a lane 4 away and
        // 3 wide gives 4 + 1.5 - 0.3 = 5.2. The sign is dropped because the level template turns
        // the mount round for a lane on the -x side.
        s->barrierArm =
            BarrierArmMesh(std::max(std::fabs(toLane.x) + t->laneWidth * 0.5f - 0.3f, 2.0f));
    }
    s->shovelbot = ShovelbotMesh();
    s->snowplow = SnowplowMesh();
    s->aimRing = AimRingMesh();
    s->aimHead = AimHeadMesh();
    ForEachMesh(*s, [](const eng::MeshPtr& m) {
        if (m) m->bounds();
    });

    // Settings that fail this check leave snow null; CheckLevelSettings reports the same failure
    // as an error.
    if (game::TrunkGrid::Validate(l.snow.blockSize, l.snow.columns, l.snow.rows, l.snow.depth)) {
        auto grid = std::make_shared<game::TrunkGrid>();
        grid->edgeMesh = std::make_shared<eng::Mesh>();
        grid->Initialize(l.snow.blockSize, l.snow.columns, l.snow.rows, l.snow.depth);
        grid->UpdateEdgeMesh();
        // This mesh came after the pass over the others, so its bounds are filled separately, once
        // its contents are final.
        grid->edgeMesh->bounds();
        s->snow = std::move(grid);
    }
    return s;
}

// A field of LevelData that affects the shapes must be put here as well, or two levels differing
// only in it would share one set.
std::string LevelShapesKey(const LevelData& l) {
    std::string k;
    k.reserve(256 + 24 * (l.slots.size() + l.obstacles.size() + l.batteries.size()));
    Put(k, l.charges);
    Put(k, l.groundMin);
    Put(k, l.groundMax);
    Put(k, l.snow);
    Put(k, l.robotStart);
    Put(k, l.robotMaxForce);
    Put(k, l.cars);
    Put(k, l.cleanThreshold);
    // Each list is preceded by its length, and each optional part by a flag, so the bytes of one
    // part cannot be read as those of the next.
    Put(k, l.slots.size());
    for (const SlotData& s : l.slots) Put(k, s);
    Put(k, l.obstacles.size());
    for (const ObstacleData& o : l.obstacles) Put(k, o);
    Put(k, l.batteries.size());
    for (Vec2 b : l.batteries) Put(k, b);
    Put(k, l.tollBooth.has_value());
    if (l.tollBooth) Put(k, *l.tollBooth);
    Put(k, l.tutorialArrow.has_value());
    if (l.tutorialArrow) Put(k, *l.tutorialArrow);
    return k;
}

// The key must be the one LevelShapesKey gives for this level, since a hit returns the stored set
// without looking at the level. LevelTemplate works it out once and passes it at each build.
std::shared_ptr<const LevelShapes> SharedLevelShapes(const LevelData& level,
                                                     const std::string& key) {
    if (!eng::asset_sharing()) return MakeLevelShapes(level);
    Store& s = TheStore();
    {
        std::lock_guard lock(s.mutex);
        // A hit does not move the key in order, so age counts from when a set was stored, not from
        // its last use.
        if (auto it = s.levels.find(key); it != s.levels.end()) return it->second.shapes;
    }
    // Made outside the lock: two threads asking at once may both make it; the first one kept wins.
    std::shared_ptr<const LevelShapes> made = MakeLevelShapes(level);
    const std::size_t size = made->bytes();
    std::lock_guard lock(s.mutex);
    auto [it, inserted] = s.levels.try_emplace(key, Store::Kept{made, size});
    // Another thread stored its set first: that one is returned and the one made here is dropped,
    // so both callers share.
    if (!inserted) return it->second.shapes;
    s.order.push_back(key);
    s.bytes += size;
    // With 30, 30 and 10 MiB stored, 70 is over the limit of 64, so the first goes and 40 remain.
    // The newest set stays even when it alone is over the limit.
    while (s.bytes > kMaxSharedShapesBytes && s.order.size() > 1) {
        auto oldest = s.levels.find(s.order.front());
        s.bytes -= oldest->second.bytes;
        s.levels.erase(oldest);
        // Popped last, because the lookup above still needs the key at the front.
        s.order.pop_front();
    }
    return made;
}

std::shared_ptr<const LevelShapes> SharedLevelShapes(const LevelData& level) {
    return SharedLevelShapes(level, LevelShapesKey(level));
}

std::size_t SharedLevelShapesCount() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.levels.size();
}

// Bytes of sets already dropped from the store are not counted, even while a world still holds
// them.
std::size_t SharedLevelShapesBytes() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.bytes;
}

}  // namespace plow
