/*
 * Runs a planar physics world on Box2D: world x and z become the solver's plane, while height is
 * kept beside it and enters through the contact filter. Bodies and colliders live in reusable
 * slots with a generation count, so a stale handle reads as absent. Changing calls mark the world,
 * which lets step skip a world at rest. Box2D's callbacks record raw touches during a step or
 * between steps, and step ends by merging them into events per collider pair. Ray casts bypass
 * Box2D and test the records' own shapes in three dimensions, triangles included.
 */
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace eng {
namespace {

// Marks a collider that sits on no body: a mesh collider or a freed slot.
constexpr std::uint32_t kNoBody = std::numeric_limits<std::uint32_t>::max();
constexpr float kMinExtent = 0.01f;  // smallest box side or radius the solver is given
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 to_b2(Vec2 v) {
    return {v.x, v.y};
}
// World z becomes the solver's y. World y is dropped here and kept in BodyRecord.
b2Vec2 to_b2(Vec3 v) {
    return {v.x, v.z};
}
Vec2 from_b2(b2Vec2 v) {
    return {v.x, v.y};
}
// A positive yaw turns +z toward +x, while a positive Box2D angle turns its x toward its y, which
// is world z; hence the minus. Yaw 90 gives -pi/2, which takes (0, 1) to (1, 0).
float angle_from_yaw(float yaw_degrees) {
    return -yaw_degrees * kDeg2Rad;
}
float yaw_from_angle(float radians) {
    return -radians * kRad2Deg;
}

b2BodyType to_b2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}

// The user data is the collider's slot index, set in create_fixtures, and not a pointer. It
// carries no generation; record() adds that from the slot.
std::uint32_t fixture_collider(const b2Fixture* f) {
    // Box2D 2.4 offers no const accessor for user data.
    return static_cast<std::uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// One sortable key per id, generation in the upper half: index 5 of generation 2 gives
// 0x200000005.
std::uint64_t pack(ColliderId id) {
    return (std::uint64_t(id.generation) << 32) | id.index;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// A slot outlives its body: once dead it keeps its generation, so the next use can raise it.
struct PhysicsWorld::BodyRecord {
    b2Body* body = nullptr;  // owned by world_
    std::uint32_t generation = 0;
    bool alive = false;
    // The elevation, which the solver knows nothing of.
    float y = 0.0f;
    // Kept apart from Box2D's own figure, which is recomputed from densities when shapes change;
    // apply_mass puts this one back.
    float mass = 1.0f;
    std::uintptr_t user_data = 0;
};

// Prism colliders use body and fixtures. Mesh colliders leave those empty and use the triangle
// data and bounds.
struct PhysicsWorld::ColliderRecord {
    std::uint32_t generation = 0;
    bool alive = false;
    std::uint32_t body = kNoBody;
    ColliderDef def;
    // Three, because a capsule is built from a box and two discs.
    std::array<b2Fixture*, 3> fixtures{};  // owned by world_
    std::uint8_t fixture_count = 0;
    // Mesh colliders: world-space triangles.
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;  // one per vertex, or empty
    std::vector<std::uint32_t> triangles;
    Bounds bounds;
};

// Box2D's callbacks. Touch changes are only recorded here (the world is locked while they run)
// and turned into per-collider-pair events when the step ends.
class PhysicsWorld::Contacts final : public b2ContactListener, public b2ContactFilter {
  public:
    explicit Contacts(PhysicsWorld& w) : w_(w) {
        raw_.reserve(64);
        order_.reserve(64);
        pairs_.reserve(64);
    }

    // Box2D asks this when it creates a contact or when a fixture is refiltered, so changes of
    // layer or elevation must call Refilter to take effect. Ranges that just meet count as
    // touching: 0 to 2 and 2 to 3 pass.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const ColliderRecord& a = w_.colliders_[fixture_collider(fa)];
        const ColliderRecord& b = w_.colliders_[fixture_collider(fb)];
        if (!w_.layers_collide(a.def.layer, b.def.layer)) return false;
        HeightRange ha = w_.collider_height(a), hb = w_.collider_height(b);
        return ha.min <= hb.max && hb.min <= ha.max;
    }
    void BeginContact(b2Contact* c) override { record(c, true); }
    void EndContact(b2Contact* c) override { record(c, false); }

    void coalesce(std::vector<ContactEvent>& out);

  private:
    // One callback as it came. lo() and hi() form a key for the pair that is the same whichever
    // collider came first.
    struct Raw {
        ColliderId a, b;
        bool begin = false;
        bool sensor = false;
        Vec3 point{0.0f}, normal{0.0f}, relative_velocity{0.0f};
        std::uint64_t lo() const { return std::min(pack(a), pack(b)); }
        std::uint64_t hi() const { return std::max(pack(a), pack(b)); }
    };
    struct Pending {
        std::uint32_t raw;  // the raw touch that orders the event and gives its data
        std::uint8_t sub;   // enter before exit for a pair that crossed within one step
        ContactKind kind;
    };

    void record(b2Contact* c, bool begin);
    void collision_data(b2Contact* c, Raw& r) const;
    int touching_count(ColliderId a, ColliderId b) const;
    void summarise(std::size_t first, std::size_t last);

    PhysicsWorld& w_;
    std::vector<Raw> raw_;
    std::vector<std::uint32_t> order_;
    std::vector<Pending> pairs_;
};

void PhysicsWorld::Contacts::record(b2Contact* c, bool begin) {
    std::uint32_t ia = fixture_collider(c->GetFixtureA()), ib = fixture_collider(c->GetFixtureB());
    const ColliderRecord& a = w_.colliders_[ia];
    const ColliderRecord& b = w_.colliders_[ib];
    if (!a.alive || !b.alive) return;  // a collider being removed reports nothing more
    Raw r;
    // The generation is stored with the index, because the slot may be reused before coalesce
    // reads this.
    r.a = {ia, a.generation};
    r.b = {ib, b.generation};
    r.begin = begin;
    r.sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    // Box2D calls this when it finds the touch and before it resolves it, so the velocities read
    // here still hold the approach. Sensor contacts have no contact points to read.
    if (begin && !r.sensor) collision_data(c, r);
    raw_.push_back(r);
}

void PhysicsWorld::Contacts::collision_data(b2Contact* c, Raw& r) const {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    int n = c->GetManifold()->pointCount;
    // Two convex shapes meet in the plane at one point or two; with two, the middle is taken.
    b2Vec2 p = n >= 2 ? 0.5f * (wm.points[0] + wm.points[1]) : wm.points[0];
    b2Body* ba = c->GetFixtureA()->GetBody();
    b2Body* bb = c->GetFixtureB()->GetBody();
    // Velocities at the contact point, so the spin of both bodies is included.
    b2Vec2 rel = bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p);
    HeightRange ha = w_.collider_height(w_.colliders_[r.a.index]);
    HeightRange hb = w_.collider_height(w_.colliders_[r.b.index]);
    // The middle of the shared height: ranges 0 to 2 and 1 to 5 share 1 to 2, which gives 1.5. The
    // filter let the pair through only because the ranges meet.
    float y = 0.5f * (std::max(ha.min, hb.min) + std::min(ha.max, hb.max));
    r.point = Vec3(p.x, y, p.y);
    r.normal = Vec3(wm.normal.x, 0.0f, wm.normal.y);
    r.relative_velocity = Vec3(rel.x, 0.0f, rel.y);
}

// Counts touching fixture pairs, so a capsule can add several. Box2D lists a contact with both of
// its bodies, so walking one body's list is enough. Both colliders must be present and a must sit
// on a body.
int PhysicsWorld::Contacts::touching_count(ColliderId a, ColliderId b) const {
    const b2Body* body = w_.bodies_[w_.colliders_[a.index].body].body;
    int n = 0;
    for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        const b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        std::uint32_t ca = fixture_collider(c->GetFixtureA()),
                      cb = fixture_collider(c->GetFixtureB());
        if ((ca == a.index && cb == b.index) || (ca == b.index && cb == a.index)) ++n;
    }
    return n;
}

// One collider pair's raw touches, order_[first, last). The pair's touch count after the step is
// read from the solver; before the step it is that minus the net change. Comparing the two (and
// not following the raw touches one by one) keeps a capsule whose parts hand over within one pass
// from leaving and re-entering.
void PhysicsWorld::Contacts::summarise(std::size_t first, std::size_t last) {
    const Raw& head = raw_[order_[first]];
    // Either one may have been removed after the touch was recorded; the pair then reports
    // nothing.
    if (!w_.contains(head.a) || !w_.contains(head.b)) return;
    int begins = 0, ends = 0;
    std::uint32_t first_begin = order_[first];
    bool seen_begin = false;
    for (std::size_t i = first; i < last; ++i) {
        const Raw& r = raw_[order_[i]];
        if (r.begin) {
            ++begins;
            if (!seen_begin) first_begin = order_[i], seen_begin = true;
        } else {
            ++ends;
        }
    }
    int after = touching_count(head.a, head.b);
    // If a capsule's disc lets go as its core box takes over, there is one begin, one end and an
    // after of 1, so before is 1 as well: the pair was touching throughout and no event results.
    int before = after - begins + ends;
    if (head.sensor) {
        if (before == 0 && (after > 0 || begins > 0))
            pairs_.push_back({first_begin, 0, ContactKind::TriggerEnter});
        if (before > 0 && after == 0)
            pairs_.push_back({order_[first], 1, ContactKind::TriggerExit});
        // Began and ended within the step: the pair had its enter above and gets its exit here.
        // Both name the same raw touch, and the larger sub puts the exit second.
        if (before == 0 && after == 0 && begins > 0)
            pairs_.push_back({first_begin, 1, ContactKind::TriggerExit});
    } else {
        if (before == 0 && begins > 0)
            pairs_.push_back({first_begin, 0, ContactKind::CollisionEnter});
        // With no begin needed to order it, the exit takes its place from the pair's first raw
        // touch.
        if (before > 0 && after == 0)
            pairs_.push_back({order_[first], 1, ContactKind::CollisionExit});
        if (before == 0 && after == 0 && begins > 0)
            pairs_.push_back({first_begin, 1, ContactKind::CollisionExit});
    }
}

// Turns the raw touches into events in three passes: sort them by pair, let summarise judge each
// pair, then sort the results back into the order in which they happened.
void PhysicsWorld::Contacts::coalesce(std::vector<ContactEvent>& out) {
    out.clear();
    pairs_.clear();
    // Indices are sorted instead of the touches, so a position in raw_ still tells when a touch
    // came.
    order_.resize(raw_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) {
        const Raw &rx = raw_[x], &ry = raw_[y];
        if (rx.lo() != ry.lo()) return rx.lo() < ry.lo();
        if (rx.hi() != ry.hi()) return rx.hi() < ry.hi();
        // std::sort does not keep equal items in order, so the index decides and a pair's touches
        // stay in time order.
        return x < y;
    });
    for (std::size_t first = 0; first < order_.size();) {
        std::size_t last = first + 1;
        while (last < order_.size() && raw_[order_[last]].lo() == raw_[order_[first]].lo() &&
               raw_[order_[last]].hi() == raw_[order_[first]].hi())
            ++last;
        summarise(first, last);
        first = last;
    }
    // Back to time order, since a raw index grows with time; sub settles an enter and an exit that
    // share one touch.
    std::sort(pairs_.begin(), pairs_.end(), [](const Pending& x, const Pending& y) {
        return x.raw != y.raw ? x.raw < y.raw : x.sub < y.sub;
    });
    for (const Pending& p : pairs_) {
        const Raw& r = raw_[p.raw];
        ContactEvent e;
        e.kind = p.kind;
        e.a = r.a;
        e.b = r.b;
        // For the other kinds, point, normal and velocity stay zero.
        if (p.kind == ContactKind::CollisionEnter) {
            e.point = r.point;
            e.normal = r.normal;
            e.relative_velocity = r.relative_velocity;
        }
        out.push_back(e);
    }
    // Cleared only here, so touches that end between steps wait in the list for the next call.
    raw_.clear();
}

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld()
    : contacts_(std::make_unique<Contacts>(*this)),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {
    // All bits set: any two layers collide until set_layers_collide says otherwise.
    std::fill(std::begin(layer_matrix_), std::end(layer_matrix_), kAllLayers);
    // The b2World keeps plain pointers to the listener and filter and does not own them, so
    // contacts_ has to exist as long as the world may call back.
    world_->SetContactListener(contacts_.get());
    world_->SetContactFilter(contacts_.get());
    events_.reserve(32);
}

// Defined here because destroying a unique_ptr needs its type complete, and Contacts is complete
// only in this file.
PhysicsWorld::~PhysicsWorld() = default;

// Null for an index out of range, a freed slot or a reused one. The pointer leads into a vector,
// so it must not be kept across create_body, which may move the records.
PhysicsWorld::BodyRecord* PhysicsWorld::body_record(BodyId id) {
    if (id.index >= bodies_.size()) return nullptr;
    BodyRecord& s = bodies_[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}
const PhysicsWorld::BodyRecord* PhysicsWorld::body_record(BodyId id) const {
    return const_cast<PhysicsWorld*>(this)->body_record(id);
}
PhysicsWorld::ColliderRecord* PhysicsWorld::collider_record(ColliderId id) {
    if (id.index >= colliders_.size()) return nullptr;
    ColliderRecord& s = colliders_[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}
const PhysicsWorld::ColliderRecord* PhysicsWorld::collider_record(ColliderId id) const {
    return const_cast<PhysicsWorld*>(this)->collider_record(id);
}
bool PhysicsWorld::contains(BodyId id) const {
    return body_record(id) != nullptr;
}
bool PhysicsWorld::contains(ColliderId id) const {
    return collider_record(id) != nullptr;
}

BodyId PhysicsWorld::create_body(const BodyDef& def) {
    changed_ = true;  // see step
    // The list of bodies that can move no longer matches the world, so at_rest must build it
    // again.
    moving_stale_ = true;
    std::uint32_t index;
    if (!free_bodies_.empty()) {
        index = free_bodies_.back();
        free_bodies_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(bodies_.size());
        // The count starts at 0 and is raised to 1 below, as generation 0 means the null handle.
        bodies_.emplace_back();
    }
    BodyRecord& s = bodies_[index];
    ++s.generation;  // bumped on reuse, so old handles and old recorded touches stay stale
    s.alive = true;
    s.y = def.position.y;
    // Zero, negative and NaN masses become 1, since the comparison is false for all of them.
    s.mass = def.mass > 0.0f ? def.mass : 1.0f;
    s.user_data = def.user_data;
    b2BodyDef bd;
    bd.type = to_b2(def.type);
    bd.position = to_b2(def.position);
    bd.angle = angle_from_yaw(def.yaw);
    bd.linearVelocity = to_b2(def.velocity);
    // A frozen body must start without spin. Otherwise the sign flips as in angle_from_yaw.
    bd.angularVelocity = def.freeze_rotation ? 0.0f : -def.angular_velocity * kDeg2Rad;
    // Negative damping would speed the body up step by step.
    bd.linearDamping = std::max(0.0f, def.linear_damping);
    bd.angularDamping = std::max(0.0f, def.angular_damping);
    bd.fixedRotation = def.freeze_rotation;
    bd.allowSleep = def.allow_sleep;
    bd.userData.pointer = index;
    s.body = world_->CreateBody(&bd);
    apply_mass(s);
    return {index, s.generation};
}

void PhysicsWorld::destroy_body(BodyId id) {
    changed_ = true;  // see step
    moving_stale_ = true;
    BodyRecord* s = body_record(id);
    if (!s) return;
    // Colliders go with their body. They are freed before DestroyBody, so record() ignores the
    // touch ends that Box2D reports while tearing it down.
    for (b2Fixture* f = s->body->GetFixtureList(); f; f = f->GetNext()) {
        std::uint32_t ci = fixture_collider(f);
        if (colliders_[ci].alive) free_collider(ci);  // a capsule's parts name it more than once
    }
    world_->DestroyBody(s->body);
    s->body = nullptr;
    s->alive = false;
    free_bodies_.push_back(id.index);
}

// Resets the record and offers its slot again; the caller takes care of the fixtures. It must run
// once per use, because a slot listed twice would be given to two colliders.
void PhysicsWorld::free_collider(std::uint32_t index) {
    ColliderRecord& c = colliders_[index];
    c.alive = false;
    c.body = kNoBody;
    c.fixtures.fill(nullptr);
    c.fixture_count = 0;
    c.vertices.clear();
    c.uv.clear();
    c.triangles.clear();
    free_colliders_.push_back(index);
}

std::uintptr_t PhysicsWorld::body_user_data(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s ? s->user_data : 0;
}

BodyType PhysicsWorld::body_type(BodyId id) const {
    const BodyRecord* s = body_record(id);
    // An absent body reads as Static, the type that is never moved by the solver.
    if (!s) return BodyType::Static;
    switch (s->body->GetType()) {
        case b2_kinematicBody:
            return BodyType::Kinematic;
        case b2_dynamicBody:
            return BodyType::Dynamic;
        default:
            return BodyType::Static;
    }
}

void PhysicsWorld::set_body_type(BodyId id, BodyType type) {
    changed_ = true;  // see step
    // A change from or to Static alters which bodies at_rest must watch.
    moving_stale_ = true;
    BodyRecord* s = body_record(id);
    if (!s || s->body->GetType() == to_b2(type)) return;
    // Box2D drops the body's contacts here; their ends are recorded and the touches found again
    // next step cancel them, so a pair that stays in touch reports nothing.
    s->body->SetType(to_b2(type));
    // SetType recomputes the mass from densities, so the given mass is put back.
    apply_mass(*s);
}

Vec3 PhysicsWorld::position(BodyId id) const {
    const BodyRecord* s = body_record(id);
    if (!s) return Vec3(0.0f);
    b2Vec2 p = s->body->GetPosition();
    return {p.x, s->y, p.y};
}

// Not wrapped: after one and a half turns from 0 it reads 540 or -540.
float PhysicsWorld::yaw(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s ? yaw_from_angle(s->body->GetAngle()) : 0.0f;
}

void PhysicsWorld::set_pose(BodyId id, Vec3 position, float yaw_degrees) {
    changed_ = true;  // see step
    BodyRecord* s = body_record(id);
    // A pose holding NaN or infinity is ignored, and the body stays where it was.
    if (!s || !finite(position) || !std::isfinite(yaw_degrees)) return;
    bool raised = position.y != s->y;
    s->y = position.y;
    s->body->SetTransform(to_b2(position), angle_from_yaw(yaw_degrees));
    // Box2D sees no change when only the elevation differs, so its contacts must be told to ask
    // the filter again.
    if (raised) refilter(*s);
    // SetTransform leaves a sleeping body asleep, and it would then hang where it was put without
    // reacting.
    if (s->body->GetType() == b2_dynamicBody) s->body->SetAwake(true);
    for (b2Fixture* f = s->body->GetFixtureList(); f; f = f->GetNext())
        wake_overlapping(colliders_[fixture_collider(f)]);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRecord* s = body_record(id);
    if (!s) return Vec3(0.0f);
    b2Vec2 v = s->body->GetLinearVelocity();
    return {v.x, 0.0f, v.y};
}

// Box2D ignores this on a static body, and a velocity other than zero wakes a sleeping one.
void PhysicsWorld::set_velocity(BodyId id, Vec3 velocity) {
    changed_ = true;  // see step
    BodyRecord* s = body_record(id);
    if (s && finite(velocity)) s->body->SetLinearVelocity(to_b2(velocity));
}

float PhysicsWorld::angular_velocity(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s ? -s->body->GetAngularVelocity() * kRad2Deg : 0.0f;
}

void PhysicsWorld::set_angular_velocity(BodyId id, float degrees_per_second) {
    changed_ = true;  // see step
    BodyRecord* s = body_record(id);
    // Box2D integrates a given spin even on a body with fixed rotation.
    if (!s || s->body->IsFixedRotation() || !std::isfinite(degrees_per_second)) return;
    s->body->SetAngularVelocity(-degrees_per_second * kDeg2Rad);
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s ? s->mass : 0.0f;
}

void PhysicsWorld::set_mass(BodyId id, float mass) {
    changed_ = true;  // see step
    BodyRecord* s = body_record(id);
    // Written as a negated comparison so that NaN is refused as well.
    if (!s || !(mass > 0.0f) || !std::isfinite(mass)) return;
    // Stored for a static or kinematic body too; it takes effect through apply_mass if the body
    // later becomes dynamic.
    s->mass = mass;
    apply_mass(*s);
}

float PhysicsWorld::linear_damping(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s ? s->body->GetLinearDamping() : 0.0f;
}
void PhysicsWorld::set_linear_damping(BodyId id, float damping) {
    changed_ = true;  // see step
    if (BodyRecord* s = body_record(id)) s->body->SetLinearDamping(std::max(0.0f, damping));
}
float PhysicsWorld::angular_damping(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s ? s->body->GetAngularDamping() : 0.0f;
}
void PhysicsWorld::set_angular_damping(BodyId id, float damping) {
    changed_ = true;  // see step
    if (BodyRecord* s = body_record(id)) s->body->SetAngularDamping(std::max(0.0f, damping));
}
bool PhysicsWorld::freeze_rotation(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s && s->body->IsFixedRotation();
}
void PhysicsWorld::set_freeze_rotation(BodyId id, bool freeze) {
    changed_ = true;  // see step
    BodyRecord* s = body_record(id);
    if (!s || s->body->IsFixedRotation() == freeze) return;
    s->body->SetFixedRotation(freeze);  // resets Box2D's mass data from densities
    apply_mass(*s);
}
bool PhysicsWorld::is_sleeping(BodyId id) const {
    const BodyRecord* s = body_record(id);
    return s && !s->body->IsAwake();
}
void PhysicsWorld::wake_up(BodyId id) {
    changed_ = true;  // see step
    BodyRecord* s = body_record(id);
    if (s && s->body->GetType() != b2_staticBody) s->body->SetAwake(true);
}

// The body keeps the mass it was given whatever its shapes; the shapes (solid ones only, at one
// density) give the centre of mass and the spread for the rotational inertia.
void PhysicsWorld::apply_mass(BodyRecord& b) {
    // Box2D gives mass only to dynamic bodies. This must run after each change of shapes, type or
    // rotation freeze, since those make Box2D recompute mass from densities.
    if (b.body->GetType() != b2_dynamicBody) return;
    float area_mass = 0.0f, inertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
        // Triggers have density 0 and must not shift the centre of mass.
        if (f->GetDensity() <= 0.0f) continue;
        b2MassData md;
        // At density 1 the mass equals the area, and the inertia is taken about the body's origin,
        // as SetMassData expects.
        f->GetMassData(&md);
        area_mass += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData data;
    data.mass = b.mass;
    data.center = area_mass > 0.0f ? (1.0f / area_mass) * center : b2Vec2(0.0f, 0.0f);
    // Scales the inertia to the given mass: a 2 by 1 box has an area mass of 2, so a body of mass
    // 10 gets five times its inertia. Without solid shapes it is 0, and contacts cannot turn the
    // body.
    data.I = area_mass > 0.0f ? inertia * (b.mass / area_mass) : 0.0f;
    b.body->SetMassData(&data);
}

// Marks existing contacts to be filtered again and has the broad phase look for new pairs, both
// during the next step.
void PhysicsWorld::refilter(BodyRecord& b) {
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// Box2D leaves a contact between sleeping bodies unevaluated, so a shape appearing over a body at
// rest would never report; wake the dynamic bodies under it.
void PhysicsWorld::wake_overlapping(const ColliderRecord& c) {
    struct Waker final : b2QueryCallback {
        const b2Body* self = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            b2Body* body = f->GetBody();
            if (body != self && body->GetType() == b2_dynamicBody) body->SetAwake(true);
            // true lets the query go on to the next fixture.
            return true;
        }
    } waker;
    for (std::uint8_t i = 0; i < c.fixture_count; ++i) {
        waker.self = c.fixtures[i]->GetBody();
        b2AABB box;
        // A bounding box and not the exact shape, so a close neighbour may be woken without being
        // touched.
        c.fixtures[i]->GetShape()->ComputeAABB(&box, waker.self->GetTransform(), 0);
        world_->QueryAABB(&waker, box);
    }
}

HeightRange PhysicsWorld::collider_height(const ColliderRecord& c) const {
    // Mesh vertices are already in world space, and there is no body to ask for an elevation.
    if (c.def.shape == ColliderShape::Mesh) return {c.bounds.min().y, c.bounds.max().y};
    float y = bodies_[c.body].y;
    // A body at elevation 3 with y_min -0.5 and y_max 1.5 covers 2.5 to 4.5.
    return {y + c.def.y_min, y + c.def.y_max};
}

// --- Colliders ---

ColliderId PhysicsWorld::make_collider_slot() {
    std::uint32_t index;
    if (!free_colliders_.empty()) {
        index = free_colliders_.back();
        free_colliders_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(colliders_.size());
        // May move all records, so references to a ColliderRecord taken earlier must not be used
        // after this call.
        colliders_.emplace_back();
    }
    ColliderRecord& c = colliders_[index];
    ++c.generation;
    c.alive = true;
    // A reused slot may still say Mesh, and set_collider would then refuse to turn it into a
    // prism.
    c.def = ColliderDef{};
    return {index, c.generation};
}

ColliderId PhysicsWorld::add_collider(BodyId body, const ColliderDef& def) {
    changed_ = true;  // see step
    // Checked before a slot is taken, so the set_collider below cannot turn the definition down
    // and leave a live collider without a shape.
    if (!body_record(body) || def.shape == ColliderShape::Mesh) return {};
    ColliderId id = make_collider_slot();
    set_collider(id, body, def);
    return id;
}

void PhysicsWorld::set_collider(ColliderId id, BodyId body, const ColliderDef& def) {
    changed_ = true;  // see step
    ColliderRecord* c = collider_record(id);
    BodyRecord* b = body_record(body);
    // Prism and mesh colliders do not change into one another; such a call has no effect.
    if (!c || !b || def.shape == ColliderShape::Mesh || c->def.shape == ColliderShape::Mesh) return;
    if (c->body != kNoBody) {
        // The collider stays alive meanwhile, so the ends of its touches are recorded and cancel
        // against the same touches found again next step.
        BodyRecord& old = bodies_[c->body];
        for (std::uint8_t i = 0; i < c->fixture_count; ++i)
            old.body->DestroyFixture(c->fixtures[i]);
        c->fixtures.fill(nullptr);
        c->fixture_count = 0;
        // The body left behind has lost a shape, so its centre of mass and inertia change. If the
        // body stays the same, the call below covers it.
        if (&old != b) apply_mass(old);
    }
    c->def = def;
    // Wraps the layer into range, so that it is valid as a row and a shift count in the layer
    // matrix: with layers 0 to 31, 33 becomes 1.
    c->def.layer &= kLayerCount - 1;
    // The overlap test in the contact filter needs min at or below max.
    if (c->def.y_max < c->def.y_min) std::swap(c->def.y_min, c->def.y_max);
    c->body = body.index;
    create_fixtures(*c, *b, id.index);
    apply_mass(*b);
    // A sleeping body under the new shape would otherwise not report the touch.
    wake_overlapping(*c);
}

// Appends to the record's fixtures from fixture_count on, so the caller must have emptied them
// first. Limits are applied to the solver's copy alone; c.def keeps the material and sizes as
// given.
void PhysicsWorld::create_fixtures(ColliderRecord& c, BodyRecord& b, std::uint32_t index) {
    const ColliderDef& d = c.def;
    b2FixtureDef fd;
    fd.friction = std::max(0.0f, d.material.friction);
    fd.restitution = std::clamp(d.material.restitution, 0.0f, 1.0f);
    fd.isSensor = d.is_trigger;
    fd.density = d.is_trigger ? 0.0f : 1.0f;  // triggers add no mass
    fd.userData.pointer = index;
    b2Vec2 center = to_b2(d.center);
    float angle = angle_from_yaw(d.yaw);
    float radius = std::max(kMinExtent, d.radius);
    auto add = [&](const b2Shape& shape) {
        // CreateFixture copies the shape, so local shapes can be passed and reused for the next
        // part.
        fd.shape = &shape;
        c.fixtures[c.fixture_count++] = b.body->CreateFixture(&fd);
    };
    b2PolygonShape box;
    b2CircleShape circle;
    circle.m_radius = radius;
    if (d.shape == ColliderShape::Box) {
        // SetAsBox takes half extents.
        box.SetAsBox(std::max(kMinExtent, d.size.x) * 0.5f, std::max(kMinExtent, d.size.y) * 0.5f,
                     center, angle);
        add(box);
    } else if (d.shape == ColliderShape::Circle) {
        circle.m_p = center;
        add(circle);
    } else {
        // Box2D 2.4 has no capsule: a core box and two end discs, reported as one collider.
        float core = std::max(0.0f, d.length * 0.5f - radius);
        // A capsule no longer than it is wide is just a disc: length 1 and radius 0.5 leave a core
        // of 0, too thin for a box.
        if (core < kMinExtent) {
            circle.m_p = center;
            add(circle);
            return;
        }
        // Local z, (0, 1), turned by angle is (-sin, cos). With length 2 and radius 0.5, core is
        // 0.5: the box spans one unit along the axis, the discs sit 0.5 out at both ends, and the
        // whole measures 2.
        b2Vec2 axis(-std::sin(angle) * core, std::cos(angle) * core);
        box.SetAsBox(radius, core, center, angle);
        add(box);
        circle.m_p = center + axis;
        add(circle);
        circle.m_p = center - axis;
        add(circle);
    }
}

ColliderId PhysicsWorld::add_mesh_collider(const Mesh& mesh, const Mat4& to_world,
                                           const MeshColliderDef& def) {
    changed_ = true;  // see step
    ColliderId id = make_collider_slot();
    ColliderRecord& c = colliders_[id.index];
    c.def = ColliderDef{};
    // Must be set before set_mesh, which turns down any other shape. No body or fixture is made,
    // so the solver never meets this collider.
    c.def.shape = ColliderShape::Mesh;
    c.def.is_trigger = def.is_trigger;
    c.def.layer = def.layer & (kLayerCount - 1);
    c.def.user_data = def.user_data;
    set_mesh(id, mesh, to_world);
    return id;
}

void PhysicsWorld::set_mesh(ColliderId id, const Mesh& mesh, const Mat4& to_world) {
    changed_ = true;  // see step
    ColliderRecord* c = collider_record(id);
    if (!c || c->def.shape != ColliderShape::Mesh) return;
    c->vertices.clear();
    c->uv.clear();
    c->triangles.clear();
    // The matrix is worked into the vertices, so a moved object needs another call to follow.
    for (const Vec3& v : mesh.vertices) c->vertices.push_back(Vec3(to_world * Vec4(v, 1.0f)));
    // Texture coordinates are taken only when there is one for each vertex; otherwise hits report
    // zero.
    if (mesh.uv.size() == mesh.vertices.size()) c->uv = mesh.uv;
    std::size_t n = mesh.vertices.size();
    // Leftover indices that form no whole triangle are dropped: of 7 indices, two triangles are
    // read.
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const std::uint32_t* tri = &mesh.triangles[t];
        // A triangle naming a missing vertex is skipped, which lets the ray test index vertices
        // without checks.
        if (tri[0] >= n || tri[1] >= n || tri[2] >= n) continue;
        c->triangles.insert(c->triangles.end(), tri, tri + 3);
    }
    Vec3 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < c->vertices.size(); ++i) {
        // The first vertex sets both corners, so the origin does not creep into the bounds. An
        // empty mesh keeps zero bounds.
        lo = i ? glm::min(lo, c->vertices[i]) : c->vertices[i];
        hi = i ? glm::max(hi, c->vertices[i]) : c->vertices[i];
    }
    // Bounds take centre and size: corners (0, 0, 0) and (4, 2, 6) give centre (2, 1, 3) and size
    // (4, 2, 6).
    c->bounds = {(lo + hi) * 0.5f, hi - lo};
}

void PhysicsWorld::remove_collider(ColliderId id) {
    changed_ = true;  // see step
    ColliderRecord* c = collider_record(id);
    if (!c) return;
    c->alive = false;  // its last touches' ends are not recorded
    // A mesh collider has no fixtures to take down and no body whose mass could change.
    if (c->body != kNoBody) {
        BodyRecord& b = bodies_[c->body];
        for (std::uint8_t i = 0; i < c->fixture_count; ++i) b.body->DestroyFixture(c->fixtures[i]);
        apply_mass(b);
    }
    free_collider(id.index);
}

BodyId PhysicsWorld::body_of(ColliderId id) const {
    const ColliderRecord* c = collider_record(id);
    // Null for a mesh collider as well as for an absent one.
    if (!c || c->body == kNoBody) return {};
    return {c->body, bodies_[c->body].generation};
}

std::uintptr_t PhysicsWorld::collider_user_data(ColliderId id) const {
    const ColliderRecord* c = collider_record(id);
    return c ? c->def.user_data : 0;
}

// For an absent collider this is a shared default definition, so the reference can be read in
// either case. Do not hold it while colliders are added, as the records may move.
const ColliderDef& PhysicsWorld::collider_def(ColliderId id) const {
    static const ColliderDef none{};
    const ColliderRecord* c = collider_record(id);
    return c ? c->def : none;
}

void PhysicsWorld::set_layer(ColliderId id, std::uint32_t layer) {
    changed_ = true;  // see step
    ColliderRecord* c = collider_record(id);
    if (!c || c->def.layer == (layer & (kLayerCount - 1))) return;
    c->def.layer = layer & (kLayerCount - 1);
    // The fixtures stay, so touches that the new layer still allows go on without a break.
    for (std::uint8_t i = 0; i < c->fixture_count; ++i) c->fixtures[i]->Refilter();
    if (c->fixture_count) wake_overlapping(*c);
}

// Changes the fixtures in place, so contacts survive. Box2D mixes the two materials when a contact
// is created, so pairs already in contact keep the earlier mix.
void PhysicsWorld::set_material(ColliderId id, PhysicsMaterial material) {
    changed_ = true;  // see step
    ColliderRecord* c = collider_record(id);
    if (!c) return;
    c->def.material = material;
    for (std::uint8_t i = 0; i < c->fixture_count; ++i) {
        c->fixtures[i]->SetFriction(std::max(0.0f, material.friction));
        c->fixtures[i]->SetRestitution(std::clamp(material.restitution, 0.0f, 1.0f));
    }
}

HeightRange PhysicsWorld::height_range(ColliderId id) const {
    const ColliderRecord* c = collider_record(id);
    return c ? collider_height(*c) : HeightRange{};
}

// --- Layers ---

void PhysicsWorld::set_layers_collide(std::uint32_t a, std::uint32_t b, bool collide) {
    changed_ = true;  // see step
    a &= kLayerCount - 1;
    b &= kLayerCount - 1;
    if (layers_collide(a, b) == collide) return;
    if (collide) {
        // Both rows are written, which keeps the matrix symmetric, so layers_collide may be asked
        // in either order.
        layer_matrix_[a] |= 1u << b;
        layer_matrix_[b] |= 1u << a;
    } else {
        layer_matrix_[a] &= ~(1u << b);
        layer_matrix_[b] &= ~(1u << a);
    }
    // Contacts already made were filtered by the old rule and have to be asked again.
    for (BodyRecord& s : bodies_)
        if (s.alive) refilter(s);
}

bool PhysicsWorld::layers_collide(std::uint32_t a, std::uint32_t b) const {
    // Layers 2 and 5 collide when bit 5 of row 2 is set.
    return (layer_matrix_[a & (kLayerCount - 1)] >> (b & (kLayerCount - 1))) & 1u;
}

// --- Simulation ---

// Nothing in the world moves: no body but static or sleeping ones.
bool PhysicsWorld::at_rest() {
    // Static bodies are left out of the cached list, so asking costs nothing for them. It holds
    // Box2D's own pointers, so creating or destroying a body must mark it stale.
    if (moving_stale_) {
        moving_.clear();
        for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() != b2_staticBody) moving_.push_back(b);
        moving_stale_ = false;
    }
    // Kinematic bodies count too: an awake one may be moving by its given velocity.
    for (const b2Body* b : moving_)
        if (b->IsAwake()) return false;
    return true;
}

void PhysicsWorld::step(float dt) {
    // The negated comparison turns away NaN along with zero and negative lengths.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    // While every body rests and nothing was changed since the last step of the same length,
    // a step would change nothing: with no awake body, Box2D's Collide, Solve and SolveTOI pass
    // every contact and body by, no proxy has moved, no fixture is new, no contact waits for
    // filtering, no sleeping body holds a force, and the step-length ratio stays the same.
    if (changed_ || dt != stepped_dt_ || !at_rest()) {
        world_->Step(dt, kVelocityIterations, kPositionIterations);
        // Narrow phase only: brings the touch state up to the poses the solver just produced.
        world_->Step(0.0f, kVelocityIterations, kPositionIterations);
        // Contact handlers run later, after the step, so anything they change sets this again for
        // the next one.
        changed_ = false;
        stepped_dt_ = dt;
    }
    // Touches ended outside the step (a collider removed) are reported all the same.
    contacts_->coalesce(events_);
}

std::optional<RayEntry> PhysicsWorld::ray_enter_collider(const ColliderRecord& c, const Ray& ray,
                                                         float max_distance) const {
    if (c.def.shape == ColliderShape::Mesh) {
        // The bounds are tested first, so a ray that misses the whole mesh tests no triangle.
        if (c.triangles.empty() || !ray_meets_bounds(ray, max_distance, c.bounds))
            return std::nullopt;
        std::optional<RayEntry> best;
        for (std::size_t t = 0; t < c.triangles.size(); t += 3) {
            float limit = best ? best->distance : max_distance;
            auto e =
                ray_enter_triangle(ray, limit, c.vertices[c.triangles[t]],
                                   c.vertices[c.triangles[t + 1]], c.vertices[c.triangles[t + 2]]);
            // Only a nearer hit replaces the best one; at equal distance the earlier triangle
            // stays.
            if (!e || (best && e->distance >= best->distance)) continue;
            Vec2 uv(0.0f);
            if (!c.uv.empty()) {
                const Vec2 &a = c.uv[c.triangles[t]], &b = c.uv[c.triangles[t + 1]],
                           &d = c.uv[c.triangles[t + 2]];
                // The first corner gets what the other two leave: weights of 0.25 for b and 0.5
                // for d leave 0.25 for a.
                uv = a * (1.0f - e->barycentric.x - e->barycentric.y) + b * e->barycentric.x +
                     d * e->barycentric.y;
            }
            e->barycentric = uv;  // carried out as the texture coordinate
            best = e;
        }
        return best;
    }
    const b2Body* body = bodies_[c.body].body;
    const b2Transform& xf = body->GetTransform();
    // The stored centre is in the body's frame; b2Mul turns and shifts it into the world plane.
    Vec2 center = from_b2(b2Mul(xf, to_b2(c.def.center)));
    float angle = body->GetAngle() + angle_from_yaw(c.def.yaw);
    Vec2 axis_x(std::cos(angle), std::sin(angle)), axis_z(-axis_x.y, axis_x.x);
    HeightRange h = collider_height(c);
    // The same lower limit as in create_fixtures, so a ray meets the shape that the solver uses.
    float radius = std::max(kMinExtent, c.def.radius);
    switch (c.def.shape) {
        case ColliderShape::Box: {
            Vec2 half = glm::max(c.def.size, Vec2(kMinExtent)) * 0.5f;
            return ray_enter(ray, max_distance, PlaneBox{center, axis_x, half}, h);
        }
        case ColliderShape::Circle:
            return ray_enter(ray, max_distance, PlaneCircle{center, radius}, h);
        default: {
            float core = std::max(0.0f, c.def.length * 0.5f - radius);
            // Matches the single disc that create_fixtures makes here: both ends of the capsule
            // fall on the centre.
            if (core < kMinExtent) core = 0.0f;
            return ray_enter(ray, max_distance,
                             PlaneCapsule{center + axis_z * core, center - axis_z * core, radius},
                             h);
        }
    }
}

// Tries all live colliders in slot order and keeps the nearest. It reads the poses as they are
// now, so no step is needed after a set_pose.
std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                std::uint32_t layer_mask,
                                                TriggerQuery triggers) const {
    float len = glm::length(direction);
    // A direction shorter than 1e-6 points nowhere usable, and a NaN distance fails the negated
    // comparison. An infinite max_distance is accepted.
    if (!finite(origin) || !std::isfinite(len) || len < 1e-6f || !(max_distance >= 0.0f))
        return std::nullopt;
    // Made unit length, so distances come out in world units whatever the length passed in: a
    // direction of (0, 0, 5) still reaches only max_distance.
    Ray ray{origin, direction / len};
    std::optional<RaycastHit> best;
    for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
        const ColliderRecord& c = colliders_[i];
        // Stored layers were wrapped into range when set, so the shift is well defined.
        if (!c.alive || !((layer_mask >> c.def.layer) & 1u)) continue;
        if (c.def.is_trigger && triggers == TriggerQuery::Ignore) continue;
        // Each hit shortens the ray for the colliders that follow.
        float limit = best ? best->distance : max_distance;
        auto e = ray_enter_collider(c, ray, limit);
        if (!e || (best && e->distance >= best->distance)) continue;
        RaycastHit hit;
        hit.collider = {i, c.generation};
        hit.user_data = c.def.user_data;
        hit.distance = e->distance;
        hit.point = ray.origin + ray.direction * e->distance;
        hit.normal = e->normal;
        // Only for meshes does this field carry a texture coordinate; for a prism the hit keeps
        // zero.
        if (c.def.shape == ColliderShape::Mesh) hit.texture_coord = e->barycentric;
        best = hit;
    }
    return best;
}

}  // namespace eng
