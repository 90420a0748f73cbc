/*
 * Keeps a planar solver world in step with a scene and turns the solver's touch changes into
 * component callbacks. Attaching gives a component a slot in a vector; a collider's slot number
 * goes into the solver as user data, so a solver id can be led back to its component. A simulate
 * call pulls scene changes in, steps the solver and writes moved poses out; raycast does the same
 * pull first. deliver_contacts belongs after simulate, as it reads the events of the last step and
 * merges them into the list of touching pairs carried from step to step.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

const Vec3 kUp(0.0f, 1.0f, 0.0f);
// Shape changes smaller than these are float noise from re-deriving the shape every step; acting
// on them would rebuild the solver's shapes (and lose their contact history) for nothing.
constexpr float kLengthTolerance = 1e-4f;
// In degrees, as ColliderDef keeps yaw in degrees.
constexpr float kYawTolerance = 1e-3f;

// Degrees about +y of a rotation: where it turns +z, or +x when +z points straight up or down.
float yaw_of(Quat q) {
    // A yaw of 90 degrees carries +z onto +x, and atan2(1, 0) gives 90 back. Pitch short of
    // straight up or down only shortens the ground part of f and leaves its direction alone.
    Vec3 f = q * Vec3(0.0f, 0.0f, 1.0f);
    // Compares a squared length, so the ground part must be longer than 1e-4; below that its
    // direction would be noise.
    if (f.x * f.x + f.z * f.z > 1e-8f) return std::atan2(f.x, f.z) * kRad2Deg;
    Vec3 r = q * Vec3(1.0f, 0.0f, 0.0f);
    // A yaw carries +x to (cos, 0, -sin), hence the negated z: at 90 degrees r is (0, 0, -1) and
    // the result is again 90.
    return std::atan2(-r.z, r.x) * kRad2Deg;
}

// Brings an angle into (-180, 180]. fmod leaves it between -360 and 360 with its sign kept, so one
// correction is enough: 270 becomes -90, and -180 becomes 180.
float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// The bound is inclusive. A NaN on either side compares false, so a shape holding one counts as
// changed.
bool near(float a, float b, float tol) {
    return std::fabs(a - b) <= tol;
}

// Yaw is compared through the wrapped difference, so 179.9999 and -179.9999 match: 359.9998 wraps
// to about -0.0002. Friction and restitution are copied settings, not derived values, so they are
// compared exactly.
bool same_shape(const ColliderDef& a, const ColliderDef& b) {
    return a.shape == b.shape && near(a.center.x, b.center.x, kLengthTolerance) &&
           near(a.center.y, b.center.y, kLengthTolerance) &&
           near(wrap_degrees(a.yaw - b.yaw), 0.0f, kYawTolerance) &&
           near(a.size.x, b.size.x, kLengthTolerance) &&
           near(a.size.y, b.size.y, kLengthTolerance) &&
           near(a.radius, b.radius, kLengthTolerance) &&
           near(a.length, b.length, kLengthTolerance) && near(a.y_min, b.y_min, kLengthTolerance) &&
           near(a.y_max, b.y_max, kLengthTolerance) && a.is_trigger == b.is_trigger &&
           a.material.friction == b.material.friction &&
           a.material.restitution == b.material.restitution && a.layer == b.layer &&
           a.user_data == b.user_data;
}

// Puts item in the slot freed last, or in a new one at the end, and returns the index. Items keep
// their index until they leave, which lets it serve as a handle. Whoever frees a slot must null it
// and push its index onto free.
template <class T>
int take_slot(std::vector<T*>& slots, std::vector<int>& free, T* item) {
    if (!free.empty()) {
        int s = free.back();
        free.pop_back();
        slots[std::size_t(s)] = item;
        return s;
    }
    slots.push_back(item);
    return int(slots.size()) - 1;
}

}  // namespace

// The object list is copied before the two passes. An attach call for a component that is already
// in a system does nothing, so meeting one twice is harmless.
PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
    world_.set_physics(this);
    world_.services().set<PhysicsSystem>(this);
    // Components enabled before the system existed enter now: bodies first, so colliders find them.
    std::vector<GameObject*> objects = world_.scene().objects();
    for (GameObject* o : objects)
        for (Rigidbody* rb : o->get_components<Rigidbody>())
            if (rb->is_active_and_enabled()) attach(*rb);
    for (GameObject* o : objects)
        for (Collider* c : o->get_components<Collider>())
            if (c->is_active_and_enabled()) attach(*c);
}

// Colliders leave before bodies. The other way round, each departing body would have
// rebind_colliders move its colliders to static bodies that are destroyed moments later.
PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : colliders_)
        if (c) detach(*c);
    for (Rigidbody* rb : bodies_)
        if (rb) detach(*rb);
    // Another system may have taken over the service entry; then it stays.
    if (world_.services().get<PhysicsSystem>() == this)
        world_.services().set<PhysicsSystem>(nullptr);
    world_.set_physics(nullptr);
}

// --- Entering and leaving ---

void PhysicsSystem::attach(Rigidbody& rb) {
    // The constructor and attach(Collider&) can both reach the same body, so a repeated call must
    // change nothing.
    if (rb.system_) return;
    rb.slot_ = take_slot(bodies_, free_body_slots_, &rb);
    rb.system_ = this;
    const Transform& t = rb.transform();
    // def_ brings the settings and the velocities saved by an earlier detach; pose and user data
    // are replaced, since the object may have moved and the slot may differ.
    BodyDef d = rb.def_;
    d.position = t.position();
    d.yaw = yaw_of(t.rotation());
    d.user_data = std::uintptr_t(rb.slot_);
    rb.body_ = physics_.create_body(d);
    rb.synced_position_ = t.position();
    rb.synced_rotation_ = t.rotation();
    // Colliders on this object or below it that sat on a static body, or on a Rigidbody higher up,
    // move to this one.
    rebind_colliders();
}

// The order matters. system_ is cleared before rebind_colliders runs, so rigidbody_for passes this
// body by, and the solver's body is destroyed last, because destroy_body also frees the colliders
// still on it.
void PhysicsSystem::detach(Rigidbody& rb) {
    if (rb.system_ != this) return;
    // Kept for a return to the world.
    rb.def_.velocity = physics_.velocity(rb.body_);
    rb.def_.angular_velocity = physics_.angular_velocity(rb.body_);
    bodies_[std::size_t(rb.slot_)] = nullptr;
    free_body_slots_.push_back(rb.slot_);
    rb.slot_ = -1;
    rb.system_ = nullptr;
    BodyId old = rb.body_;
    rb.body_ = {};
    rebind_colliders();  // its colliders move to the next body up, or to static bodies
    physics_.destroy_body(old);
}

// Prisms go onto the body that place() picks. Mesh colliders have no body: they are added empty
// and filled by sync_mesh.
void PhysicsSystem::attach(Collider& c) {
    if (c.system_) return;
    // A body enabled in the same breath but later in component order enters first.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->game_object().get_component<Rigidbody>())
            if (rb->is_active_and_enabled()) {
                // Only the nearest enabled Rigidbody counts, the one rigidbody_for will find. If
                // it is already in, the call returns at once.
                attach(*rb);
                break;
            }
    // The slot has to exist before a definition is built, because the definition carries it as
    // user data for live() to read back.
    c.slot_ = take_slot(colliders_, free_collider_slots_, &c);
    c.system_ = this;
    c.dirty_ = true;
    auto* mc = dynamic_cast<MeshCollider*>(&c);
    c.is_mesh_ = mc != nullptr;
    // The set of colliders changed, so the next sync_in must not take its shortcut.
    synced_valid_ = false;
    if (mc) {
        mesh_colliders_.push_back(&c);
        MeshColliderDef d;
        d.is_trigger = c.is_trigger_;
        d.layer = std::uint32_t(c.game_object().layer());
        d.user_data = std::uintptr_t(c.slot_);
        // dirty_ is still true here, so neither early return in sync_mesh can skip the upload that
        // follows.
        c.id_ = physics_.add_mesh_collider(Mesh{}, Mat4(1.0f), d);
        mc->applied_mesh_ = nullptr;
        sync_mesh(c);
        return;
    }
    Rigidbody* rb = rigidbody_for(c);
    BodyId retired;  // none: a fresh collider has no body yet
    BodyId body = place(c, rb, retired);
    c.applied_ = def_for(c, rb ? rb->transform() : c.transform());
    c.id_ = physics_.add_collider(body, c.applied_);
    c.dirty_ = false;
}

// The collider is taken off its static body before that body is destroyed. The solver records no
// end for the touches of a removed collider, so the other side hears no exit; deliver_contacts
// just drops the pair.
void PhysicsSystem::detach(Collider& c) {
    if (c.system_ != this) return;
    physics_.remove_collider(c.id_);
    if (c.own_body_) physics_.destroy_body(c.own_body_);
    if (c.is_mesh_) std::erase(mesh_colliders_, &c);
    synced_valid_ = false;
    colliders_[std::size_t(c.slot_)] = nullptr;
    free_collider_slots_.push_back(c.slot_);
    c.slot_ = -1;
    c.system_ = nullptr;
    c.id_ = {};
    c.own_body_ = {};
    c.rigidbody_ = nullptr;
}

// The nearest enabled Rigidbody in the world on the collider's object or above it.
Rigidbody* PhysicsSystem::rigidbody_for(const Collider& c) const {
    // Tests system_ and not the enabled flag, so a body in the middle of detach, which has already
    // cleared system_, is passed over.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->game_object().get_component<Rigidbody>())
            if (rb->system_ == this) return rb;
    return nullptr;
}

// The body a prism collider goes on: its Rigidbody's, else a static body of its own at its
// object's pose (made when first needed). A static body the collider no longer needs is handed
// back in retired, to be destroyed once the collider has left it.
BodyId PhysicsSystem::place(Collider& c, Rigidbody* rb, BodyId& retired) {
    // Remembered so that rebind_colliders can tell when the owner has changed.
    c.rigidbody_ = rb;
    if (rb) {
        // Handed to the caller instead of being destroyed here: the collider still sits on that
        // body, and destroy_body would free it too.
        retired = c.own_body_;
        c.own_body_ = {};
        return rb->body_;
    }
    if (!c.own_body_) {
        const Transform& t = c.transform();
        // BodyDef is Static by default, so no type is set.
        BodyDef d;
        d.position = t.position();
        d.yaw = yaw_of(t.rotation());
        c.own_body_ = physics_.create_body(d);
        c.own_position_ = t.position();
        c.own_rotation_ = t.rotation();
    }
    return c.own_body_;
}

void PhysicsSystem::rebind_colliders() {
    for (Collider* c : colliders_) {
        // Mesh colliders hold world-space triangles and sit on no body.
        if (!c || !c->id_ || c->is_mesh_) continue;
        Rigidbody* rb = rigidbody_for(*c);
        // Nothing to do if the owner is the same and, where there is none, a static body is
        // already in place.
        if (rb == c->rigidbody_ && (rb || c->own_body_)) continue;
        BodyId retired;
        BodyId body = place(*c, rb, retired);
        c->applied_ = def_for(*c, rb ? rb->transform() : c->transform());
        physics_.set_collider(c->id_, body, c->applied_);
        // Only now is the old static body empty, since set_collider has moved the shapes to the
        // new one.
        if (retired) physics_.destroy_body(retired);
    }
}

// The world's description of a prism collider, in the frame of the object its body follows.
ColliderDef PhysicsSystem::def_for(const Collider& c, const Transform& frame) const {
    // prism() is dereferenced unchecked, so callers must keep mesh colliders out, as they all do
    // by testing is_mesh_ or returning early.
    Collider::LocalPrism p = *c.prism();
    const Transform& t = c.transform();
    // Made positive, so that a mirrored object still gives positive sizes.
    Vec3 s = glm::abs(t.lossy_scale());
    float frame_yaw = yaw_of(frame.rotation());
    // Only the frame's yaw is undone, since a solver body knows no tilt. With the frame at (10, 0,
    // 0) turned 90 degrees and the centre at world (12, 0, 0), the offset is (0, 0, 2): two units
    // along the body's local z.
    Vec3 offset = angle_axis(-frame_yaw, kUp) * (t.transform_point(p.center) - frame.position());
    ColliderDef d;
    d.shape = p.shape;
    d.center = {offset.x, offset.z};
    // The solver lays capsules along local z, so a prism lying along x gets a further quarter
    // turn.
    d.yaw = wrap_degrees(yaw_of(t.rotation()) - frame_yaw + (p.along_x ? 90.0f : 0.0f));
    float half_height = 0.5f * p.height * s.y;
    // With height 2, a y scale of 1.5 and offset.y at 1, half_height is 1.5 and the range runs
    // from -0.5 to 2.5.
    d.y_min = offset.y - half_height;
    d.y_max = offset.y + half_height;
    d.size = {p.planar_size.x * s.x, p.planar_size.y * s.z};
    // A capsule's radius follows the scale across its length. Other shapes take the larger ground
    // scale, since a disc cannot become an ellipse: scales of 2 and 3 give 3.
    d.radius = p.radius *
               (p.shape == ColliderShape::Capsule ? (p.along_x ? s.z : s.x) : std::max(s.x, s.z));
    d.length = p.length * (p.along_x ? s.x : s.z);
    d.is_trigger = c.is_trigger_;
    d.material = c.material_;
    d.layer = std::uint32_t(c.game_object().layer());
    d.user_data = std::uintptr_t(c.slot_);
    return d;
}

// --- Stepping ---

PhysicsSystem::SyncMarks PhysicsSystem::Marks() {
    // All three values come from static functions and not from this world, so changes in another
    // scene may cost a full pass here.
    return {Transform::latest_stamp(), GameObject::lookup_stamp(), Collider::change_counter()};
}

// Colliders that are gone leave before bodies, so a departing body does not rebind a collider that
// is about to leave as well.
void PhysicsSystem::sync_in() {
    // Since the last sync nothing a prism collider's description is made of changed, nor any
    // collider's activity: each would find itself synced.
    const bool unchanged = synced_valid_ && Marks() == synced_;
    // Destroyed components stay enabled until the end of their frame, but count as gone at once.
    if (!unchanged)
        for (Collider* c : colliders_)
            if (c && !c->is_active_and_enabled()) detach(*c);
    // detach nulls the entry and leaves the vector's size alone, so the loop can carry on.
    for (Rigidbody* rb : bodies_)
        if (rb && !rb->is_active_and_enabled()) detach(*rb);

    for (Rigidbody* rb : bodies_) {
        if (!rb) continue;
        const Transform& t = rb->transform();
        const std::uint64_t stamp = t.world_stamp();
        if (stamp != rb->synced_stamp_) {
            Vec3 p = t.position();
            Quat q = t.rotation();
            // A new stamp alone does not move the body. set_pose would wake it and its neighbours,
            // so it is called only when position or rotation really differ.
            if (p != rb->synced_position_ || q != rb->synced_rotation_) {
                physics_.set_pose(rb->body_, p, yaw_of(q));
                rb->synced_position_ = p;
                rb->synced_rotation_ = q;
            }
            rb->synced_stamp_ = stamp;
        }
        // Read after any set_pose, so sync_out sees just the turn made by the step and not one
        // made by game code.
        rb->yaw_before_step_ = physics_.yaw(rb->body_);
    }
    if (unchanged) {
        // A mesh can get new contents without moving any of the marks, so its pointer and version
        // are compared even now.
        for (Collider* c : mesh_colliders_) {
            const auto& mc = static_cast<const MeshCollider&>(*c);
            const Mesh* mesh = mc.mesh_.get();
            if (mesh != mc.applied_mesh_ || (mesh ? mesh->version() : 0) != mc.applied_version_)
                sync_mesh(*c);
        }
    } else {
        for (Collider* c : colliders_)
            if (c) sync_collider(*c);
    }
    // Read afresh at the end, so whatever this pass itself did to the counters counts as seen.
    synced_ = Marks();
    synced_valid_ = true;
}

void PhysicsSystem::sync_collider(Collider& c) {
    if (c.is_mesh_) {
        sync_mesh(c);
        return;
    }
    const Transform& t = c.transform();
    // Nothing the description is made of changed since the last sync.
    const std::uint64_t stamp = t.world_stamp();
    const int layer = c.game_object().layer();
    if (!c.dirty_ && stamp == c.synced_stamp_ && layer == c.synced_layer_) return;
    c.synced_stamp_ = stamp;
    c.synced_layer_ = layer;
    // A static body of the collider's own has no Rigidbody to move it, so it follows the object
    // here.
    if (c.own_body_) {
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p != c.own_position_ || q != c.own_rotation_) {
            physics_.set_pose(c.own_body_, p, yaw_of(q));
            c.own_position_ = p;
            c.own_rotation_ = q;
        }
    }
    ColliderDef d = def_for(c, c.rigidbody_ ? c.rigidbody_->transform() : t);
    // set_collider rebuilds the solver's shapes. A collider moving along with its Rigidbody
    // usually gets the same relative shape again, and then nothing is sent.
    if (c.dirty_ || !same_shape(d, c.applied_)) {
        physics_.set_collider(c.id_, c.rigidbody_ ? c.rigidbody_->body_ : c.own_body_, d);
        // Updated only when sent, so differences are measured against what the solver holds. A
        // slow drift adds up until it passes the tolerance and cannot slip by in small steps.
        c.applied_ = d;
        c.dirty_ = false;
    }
}

// Checks in two stages: first cheap stamps, then the matrix and mesh themselves. Only a real
// difference, or dirty_, leads to set_mesh, which transforms all the vertices again.
void PhysicsSystem::sync_mesh(Collider& c) {
    auto& mc = static_cast<MeshCollider&>(c);
    const Mesh* mesh = mc.mesh_.get();
    std::uint64_t version = mesh ? mesh->version() : 0;
    // Nothing the collider is made of changed since the last sync.
    const std::uint64_t stamp = c.transform().world_stamp();
    const int object_layer = c.game_object().layer();
    if (!c.dirty_ && stamp == c.synced_stamp_ && object_layer == c.synced_layer_ &&
        c.id_ == mc.synced_id_ && mesh == mc.applied_mesh_ && version == mc.applied_version_)
        return;
    std::uint32_t layer = std::uint32_t(object_layer);
    if (physics_.collider_def(c.id_).layer != layer) physics_.set_layer(c.id_, layer);
    const Mat4& m = c.transform().local_to_world();
    // Stored before the second test, so a stamp that moved without changing the matrix is settled
    // by the first test next time.
    c.synced_stamp_ = stamp;
    c.synced_layer_ = object_layer;
    mc.synced_id_ = c.id_;
    if (!c.dirty_ && m == mc.applied_matrix_ && mesh == mc.applied_mesh_ &&
        version == mc.applied_version_)
        return;
    // A trigger flag change needs a fresh collider; a mesh collider has no touches to keep.
    if (physics_.collider_def(c.id_).is_trigger != c.is_trigger_) {
        // The replacement gets a new id, so the old one no longer resolves in live(). The slot
        // stays the same.
        physics_.remove_collider(c.id_);
        MeshColliderDef d;
        d.is_trigger = c.is_trigger_;
        d.layer = layer;
        d.user_data = std::uintptr_t(c.slot_);
        c.id_ = physics_.add_mesh_collider(Mesh{}, Mat4(1.0f), d);
        mc.synced_id_ = c.id_;
    }
    // Without a mesh an empty one is sent, which leaves no triangles for a ray to hit.
    physics_.set_mesh(c.id_, mesh ? *mesh : Mesh{}, m);
    mc.applied_matrix_ = m;
    mc.applied_mesh_ = mesh;
    mc.applied_version_ = version;
    c.dirty_ = false;
}

// Only x, z and the turn about +y are written back; an object's height and tilt stay as game code
// set them.
void PhysicsSystem::sync_out() {
    for (Rigidbody* rb : bodies_) {
        if (!rb || physics_.body_type(rb->body_) == BodyType::Static) continue;
        Transform& t = rb->transform();
        Vec3 bp = physics_.position(rb->body_);
        Vec3 p = t.position();
        if (bp.x != p.x || bp.z != p.z) t.set_position(Vec3(bp.x, p.y, bp.z));
        // The turn is applied as a difference, so pitch and roll survive: from 30 to 35 degrees,
        // the object turns 5 about the world's up axis. The solver's angle is not wrapped, so
        // there is no jump at 180.
        float turn = physics_.yaw(rb->body_) - rb->yaw_before_step_;
        if (turn != 0.0f) t.set_rotation(angle_axis(turn, kUp) * t.rotation());
        // Remembering what was just written keeps the next sync_in from taking it for a move by
        // game code and sending it back.
        rb->synced_position_ = t.position();
        rb->synced_rotation_ = t.rotation();
        rb->synced_stamp_ = t.world_stamp();
    }
}

void PhysicsSystem::simulate(float fixed_delta) {
    sync_in();
    physics_.step(fixed_delta);
    sync_out();
}

// --- Contacts ---

Collider* PhysicsSystem::live(ColliderId id) const {
    // Leads a solver id to its component, or to null. The slot may since have been given to
    // another collider, so the component found must still hold this very id, and be enabled.
    if (!physics_.contains(id)) return nullptr;
    std::size_t slot = std::size_t(physics_.collider_user_data(id));
    Collider* c = slot < colliders_.size() ? colliders_[slot] : nullptr;
    return c && c->id_ == id && c->is_active_and_enabled() ? c : nullptr;
}

// The stayers are settled before any handler runs, and new touches join the list only at the end.
// A pair thus hears enter in its first step and stay from the next one on.
void PhysicsSystem::deliver_contacts() {
    std::span<const ContactEvent> events = physics_.contact_events();
    // Pairs in touch since an earlier step stay, unless this step parts them or one is gone.
    stay_.clear();
    for (const ContactEvent& t : touching_) {
        bool parted = !live(t.a) || !live(t.b);
        for (const ContactEvent& e : events)
            if (e.kind == ContactKind::CollisionExit && SamePair(e, t)) parted = true;
        if (!parted) stay_.push_back(t);
    }
    for (const ContactEvent& e : events) {
        notify(e.a, e.b, e, true);
        notify(e.b, e.a, e, false);
    }
    for (const ContactEvent& s : stay_) {
        notify(s.a, s.b, s, true);
        notify(s.b, s.a, s, false);
    }
    // The pairs in touch after this step: the stayers, then this step's new touches.
    touching_.swap(stay_);
    for (ContactEvent& t : touching_) t.kind = ContactKind::CollisionStay;
    for (const ContactEvent& e : events) {
        if (e.kind != ContactKind::CollisionEnter) continue;
        bool parted = false;
        // A pair that met and parted within this step has both events, and must not enter the
        // list.
        for (const ContactEvent& x : events)
            if (x.kind == ContactKind::CollisionExit && SamePair(x, e)) parted = true;
        if (parted) continue;
        ContactEvent t = e;
        t.kind = ContactKind::CollisionStay;
        touching_.push_back(t);
    }
}

void PhysicsSystem::notify(ColliderId receiver_id, ColliderId other_id, const ContactEvent& e,
                           bool receiver_is_a) {
    Collider* receiver = live(receiver_id);
    Collider* other = live(other_id);
    if (!receiver || !other) return;
    GameObject* targets[2] = {&receiver->game_object(), nullptr};
    // A collider on a child object with the Rigidbody on its parent reports to both; when they
    // share one object, it is told once.
    if (receiver->rigidbody_ && &receiver->rigidbody_->game_object() != targets[0])
        targets[1] = &receiver->rigidbody_->game_object();
    Collision collision;
    collision.collider = other;
    collision.game_object = &other->game_object();
    collision.rigidbody = other->rigidbody_;
    collision.point = e.point;
    // The event's normal points from a toward b. Flipping it for a makes it point from the other
    // collider toward the receiver on both sides.
    collision.normal = receiver_is_a ? -e.normal : e.normal;
    // The event holds b's velocity minus a's, so each receiver gets the other's velocity relative
    // to its own.
    collision.relative_velocity = receiver_is_a ? e.relative_velocity : -e.relative_velocity;
    for (GameObject* target : targets) {
        if (!target) continue;
        const auto& components = target->components();
        std::size_t n = components.size();  // components added by a handler hear the next event
        // The size is read again each time round, because a handler may remove components.
        for (std::size_t i = 0; i < n && i < components.size(); ++i) {
            Component* comp = components[i].get();
            if (!comp->is_active_and_enabled()) continue;
            // Checked before each call, since the previous handler may have removed or disabled
            // either collider; the second target is then skipped too.
            if (!live(receiver_id) || !live(other_id)) return;
            switch (e.kind) {
                case ContactKind::TriggerEnter:
                    comp->on_trigger_enter(*other);
                    break;
                case ContactKind::TriggerExit:
                    comp->on_trigger_exit(*other);
                    break;
                case ContactKind::CollisionEnter:
                    comp->on_collision_enter(collision);
                    break;
                case ContactKind::CollisionExit:
                    comp->on_collision_exit(collision);
                    break;
                case ContactKind::CollisionStay:
                    comp->on_collision_stay(collision);
                    break;
            }
        }
    }
}

// --- Queries ---

std::optional<PhysicsSystem::Hit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction,
                                                         float max_distance,
                                                         std::uint32_t layer_mask,
                                                         TriggerQuery triggers) {
    sync_in();  // game code may have moved things since the last step
    auto h = physics_.raycast(origin, direction, max_distance, layer_mask, triggers);
    if (!h) return std::nullopt;
    Hit hit;
    // A collider added straight to physics() has no component, so hitting it counts as no hit.
    hit.collider = live(h->collider);
    if (!hit.collider) return std::nullopt;
    hit.point = h->point;
    hit.normal = h->normal;
    hit.distance = h->distance;
    hit.texture_coord = h->texture_coord;
    return hit;
}

}  // namespace eng
