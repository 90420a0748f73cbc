/*
 * Helpers for transforms, object hierarchies, vectors, rectangles, layers, stored flags and number
 * formatting. The transform setters share Change3, which replaces just the axes given, and return
 * their target so that calls can be chained. Hierarchy helpers walk parents or children
 * recursively or over a copied list, and the random helpers draw from one cosmetic stream. Apart
 * from that stream nothing is kept between calls.
 */
#include "common/utilities/scene_utilities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/physics/capsule_collider.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"

namespace game {

using eng::Transform;
using eng::Vec2;
using eng::Vec3;

namespace {
eng::Random& Rng() {
    return eng::Random::cosmetic();
}
}  // namespace

Transform& SceneUtilities::CopyPositionAndRotatationFrom(Transform& target,
                                                         const Transform& source) {
    target.set_position(source.position());
    target.set_rotation(source.rotation());
    return target;
}

Transform& SceneUtilities::CopyLocalPositionAndRotatationFrom(Transform& target,
                                                              const Transform& source) {
    target.set_local_position(source.local_position());
    target.set_local_rotation(source.local_rotation());
    return target;
}

Transform& SceneUtilities::SetPosition(Transform& t, OptF x, OptF y, OptF z) {
    t.set_position(Change3(t.position(), x, y, z));
    return t;
}
Transform& SceneUtilities::SetLocalPosition(Transform& t, OptF x, OptF y, OptF z) {
    t.set_local_position(Change3(t.local_position(), x, y, z));
    return t;
}
Transform& SceneUtilities::SetLocalScale(Transform& t, OptF x, OptF y, OptF z) {
    t.set_local_scale(Change3(t.local_scale(), x, y, z));
    return t;
}
Transform& SceneUtilities::SetEulerAngles(Transform& t, OptF x, OptF y, OptF z) {
    t.set_euler_angles(Change3(t.euler_angles(), x, y, z));
    return t;
}
Transform& SceneUtilities::SetLocalEulerAngles(Transform& t, OptF x, OptF y, OptF z) {
    t.set_local_euler_angles(Change3(t.local_euler_angles(), x, y, z));
    return t;
}

Transform& SceneUtilities::SetLossyScale(Transform& t, OptF x, OptF y, OptF z) {
    // Taken before the reset below, because axes that were not given keep their old world scale.
    Vec3 wanted = Change3(t.lossy_scale(), x, y, z);
    // With a local scale of 1, the lossy scale read next is the parents' contribution alone. A
    // wanted 6 under a parent scale of 2 therefore becomes a local 3.
    t.set_local_scale(Vec3(1.0f));
    t.set_local_scale(wanted / t.lossy_scale());
    return t;
}

// The pivot is in the parent's space, like the local position. The position moves by the ratio of
// the x scales alone, so the result fits a uniform change: pivot 1, position 4 and scale 1 to 2
// give 1 + 3 * 2 = 7.
Transform& SceneUtilities::ScaleAround(Transform& t, Vec3 pivot, Vec3 newScale) {
    float f = newScale.x / t.local_scale().x;
    Vec3 old = t.local_position();
    t.set_local_scale(newScale);
    t.set_local_position(pivot + (old - pivot) * f);
    return t;
}

eng::GameObject& SceneUtilities::DestroyAllChildren(eng::GameObject& object) {
    // Iterates over a copy, so children leaving the hierarchy during destruction cannot disturb
    // the loop.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) object.scene().destroy(child->game_object());
    return object;
}

eng::GameObject& SceneUtilities::DisableAllChildren(eng::GameObject& object) {
    // Copied because code reacting to the deactivation may change the child list.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) child->game_object().set_active(false);
    return object;
}

eng::GameObject* SceneUtilities::FindParentWithTag(const eng::GameObject& object,
                                                   std::string_view tag) {
    // The search starts at the parent, so the object's own tag is not considered and the nearest
    // match wins.
    for (Transform* p = object.transform().parent(); p; p = p->parent())
        if (p->game_object().tag() == tag) return &p->game_object();
    return nullptr;
}

namespace {
// Depth first, each match ahead of its own descendants; the parent passed in is not tested.
void CollectTagged(const eng::GameObject& parent, std::string_view tag,
                   std::vector<eng::GameObject*>& out) {
    for (Transform* child : parent.transform().children()) {
        eng::GameObject& c = child->game_object();
        // Skipping a dead child skips everything below it too.
        if (!c.alive()) continue;
        if (c.tag() == tag) out.push_back(&c);
        CollectTagged(c, tag, out);
    }
}
}  // namespace

std::vector<eng::GameObject*> SceneUtilities::FindObjectsWithTag(const eng::GameObject& parent,
                                                                 std::string_view tag) {
    std::vector<eng::GameObject*> out;
    CollectTagged(parent, tag, out);
    return out;
}

void SceneUtilities::AssignLayerToHierarchy(eng::GameObject& object, int layer) {
    // The object itself gets the layer even when inactive, whereas an inactive child is left out
    // together with its whole subtree.
    object.set_layer(layer);
    for (Transform* child : object.transform().children())
        if (child->game_object().active_in_hierarchy())
            AssignLayerToHierarchy(child->game_object(), layer);
}

void SceneUtilities::StripCloneFromName(eng::GameObject& object) {
    object.set_name(GetNameWithoutClone(object.name()));
}

std::string SceneUtilities::GetNameWithoutClone(std::string_view name) {
    // Everything from the first marker on is cut, so "Box(Clone) 2" becomes "Box".
    std::size_t at = name.find("(Clone)");
    return std::string(at == std::string_view::npos ? name : name.substr(0, at));
}

Vec2 SceneUtilities::Change2(Vec2 v, OptF x, OptF y) {
    return {x.value_or(v.x), y.value_or(v.y)};
}
// An absent axis keeps its value: (1, 2, 3) with only x given as 5 becomes (5, 2, 3).
Vec3 SceneUtilities::Change3(Vec3 v, OptF x, OptF y, OptF z) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}
eng::Vec4 SceneUtilities::Change4(eng::Vec4 v, OptF x, OptF y, OptF z, OptF w) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z), w.value_or(v.w)};
}
eng::Color SceneUtilities::Change(eng::Color c, OptF r, OptF g, OptF b, OptF a) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

// Positive angles turn from x towards y: (1, 0) by pi / 2 gives (0, 1).
Vec2 SceneUtilities::RotateRad(Vec2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vec2 SceneUtilities::CreateVectorAngleRad(float a) {
    return {std::cos(a), std::sin(a)};
}
// The result lies between -pi and pi; z is ignored and a zero vector gives 0.
float SceneUtilities::GetAngleRad(Vec3 v) {
    return std::atan2(v.y, v.x);
}

// The tolerance is compared with the squared distance, so 0.01 accepts points less than 0.1 apart.
bool SceneUtilities::V3Equal(Vec3 a, Vec3 b, float tolerancy) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < tolerancy;
}

// Limits the turn about each axis separately, in degrees; the bounds must not be negative.
// Dividing by w gives the tangent of the half angle, which is doubled into degrees, clamped and
// turned back. A ratio of 1 means 90 degrees, and a bound of 60 reduces it to tan(30), about
// 0.577.
eng::Quat SceneUtilities::ClampRotation(eng::Quat q, Vec3 bounds) {
    auto axis = [&](float a, float bound) {
        float ratio = a / q.w;
        if (std::isnan(ratio)) ratio = 0.0f;  // 0 / 0: no turn about this axis
        float angle = std::atan(ratio) * 114.59156f;
        angle = std::clamp(angle, -bound, bound);
        return std::tan(angle * 0.008726646f);
    };
    Vec3 t(axis(q.x, bounds.x), axis(q.y, bounds.y), axis(q.z, bounds.z));
    // The 1 under the root is the w that the ratios were taken against; dividing all four parts by
    // the length makes a unit quaternion again.
    float len = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z + 1.0f);
    return eng::Quat(1.0f / len, t.x / len, t.y / len, t.z / len);
}

Vec2 SceneUtilities::RandomPosition(const Rect& r, float e) {
    float x = Rng().range_closed(r.xMin() - e, r.xMax() + e);
    float y = Rng().range_closed(r.yMin() - e, r.yMax() + e);
    return {x, y};
}

// The size is cut to fit, then the centre is kept half a size from each edge. For width 4 in a
// range of 0 to 10, the centre falls between 2 and 8.
Rect SceneUtilities::RandomSubRect(const Rect& r, float width, float height) {
    float w = std::min(r.width, width), h = std::min(r.height, height);
    float cx = Rng().range_closed(r.xMin() + w / 2, r.xMax() - w / 2);
    float cy = Rng().range_closed(r.yMin() + h / 2, r.yMax() - h / 2);
    return {cx - w / 2, cy - h / 2, w, h};
}

// A positive e widens the allowed area. A negative one may shrink it by at most half of each side,
// since the lower clamp limit must not pass the upper.
Vec2 SceneUtilities::Clamp2(const Rect& r, Vec2 p, float e) {
    return {std::clamp(p.x, r.xMin() - e, r.xMax() + e),
            std::clamp(p.y, r.yMin() - e, r.yMax() + e)};
}
Vec3 SceneUtilities::Clamp3(const Rect& r, Vec3 p, float e) {
    Vec2 c = Clamp2(r, {p.x, p.y}, e);
    return {c.x, c.y, p.z};
}
Rect SceneUtilities::Extend(const Rect& r, float e) {
    return Rect::MinMax(r.xMin() - e, r.yMin() - e, r.xMax() + e, r.yMax() + e);
}
// Here a positive e shrinks the area, the reverse of Clamp2 and Extend, and points on the border
// are outside.
bool SceneUtilities::Contains(const Rect& r, Vec2 p, float e) {
    return r.xMin() + e < p.x && p.x < r.xMax() - e && r.yMin() + e < p.y && p.y < r.yMax() - e;
}
// The order runs around the outline from the lower corner, so consecutive points share an edge.
std::vector<Vec2> SceneUtilities::GetCornerPoints(const Rect& r) {
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
}

bool SceneUtilities::PreferencesGetBool(const eng::Prefs& prefs, const std::string& key,
                                        bool fallback) {
    // Just a stored 1 reads as true; another number, such as 2, is false.
    return prefs.get_int(key, fallback ? 1 : 0) == 1;
}
void SceneUtilities::PreferencesSetBool(eng::Prefs& prefs, const std::string& key, bool value) {
    prefs.set_int(key, value ? 1 : 0);
}

bool SceneUtilities::ContainsLayer(int layerMask, int layer) {
    // Masking keeps the shift within 0 to 31, as shifting a 32-bit value by 32 or more is
    // undefined.
    std::uint32_t bit = 1u << (static_cast<std::uint32_t>(layer) & 31u);
    return (static_cast<std::uint32_t>(layerMask) & bit) != 0;
}

int SceneUtilities::LayerMaskToInt(int layerMask) {
    auto mask = static_cast<std::uint32_t>(layerMask);
    // The logarithm of 0 is minus infinity, which has no valid conversion to int, so an empty mask
    // gets its own result.
    if (mask == 0) return INT_MIN;
    // A single-layer mask gives its layer number, 256 giving 8. With several bits the fraction is
    // dropped: 12 gives 3.58 and returns 3.
    float l = std::log2(static_cast<float>(mask));
    return static_cast<int>(l);
}

eng::Bounds SceneUtilities::CombineShapeBounds(std::span<const eng::Bounds> shapes) {
    // The span must hold at least one shape, because the first one seeds both corners.
    Vec3 lo = shapes.front().min(), hi = shapes.front().max();
    for (const eng::Bounds& b : shapes) {
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// Yields the centres of the lower and upper end spheres, always along world y. A height of 2 and
// radius of 0.5 at scale 1 leave h = 1, so the points sit 0.5 below and above the centre. The
// radius follows the x scale alone.
void SceneUtilities::GetCapsuleCastData(const eng::CapsuleCollider& capsule, Vec3 origin,
                                        Vec3& point1, Vec3& point2, float& radius) {
    Vec3 s = capsule.transform().lossy_scale();
    radius = capsule.radius() * s.x;
    float h = s.y * capsule.height() - 2.0f * radius;
    Vec3 c = origin + s * capsule.center();
    point1 = c - Vec3(0.0f, h / 2.0f, 0.0f);
    point2 = point1 + Vec3(0.0f, h, 0.0f);
}

// Solves the projectile path for its speed, with the angle in radians, gravity as a positive
// magnitude and yOffset as the launch height above the target. Distance 10, no offset, gravity 10
// and 45 degrees give a speed of 10. The angle must stay below a right angle and the target must
// lie under the launch line, or there is no real solution.
float SceneUtilities::CalculateLaunchSpeed(float distance, float yOffset, float gravity,
                                           float angle) {
    return std::sqrt(gravity) * distance * std::sqrt(1.0f / std::cos(angle)) /
           std::sqrt(2.0f * distance * std::sin(angle) + 2.0f * yOffset * std::cos(angle));
}

Vec2 SceneUtilities::CalculateViewportWorldSizeAtDistance(const eng::Camera& camera, float distance,
                                                          float aspect) {
    // An aspect of 0 selects the camera's own. At a 90 degree field of view and distance 5 the
    // height is 10, and an aspect of 2 makes the width 20.
    if (aspect == 0.0f) aspect = camera.aspect();
    float h = 2.0f * distance * std::tan(camera.field_of_view * 0.5f * kDeg2Rad);
    return {aspect * h, h};
}

Vec2 SceneUtilities::RandomOnUnitCircle() {
    float a = Rng().range_closed(0.0f, 6.2831855f);
    return {std::cos(a), std::sin(a)};
}
float SceneUtilities::RandomSign() {
    return Rng().value_closed() < 0.5f ? -1.0f : 1.0f;
}
bool SceneUtilities::RandomBool() {
    return Rng().value_closed() < 0.5f;
}

// Values outside the source range are extrapolated, not clamped: from 0..10 to 100..200, 5 gives
// 150 and 15 gives 250. The source range must not be empty.
float SceneUtilities::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}
bool SceneUtilities::RoughlyEqual(float a, float b, float threshold) {
    // Strict, so a threshold of 0 rejects even identical values.
    return std::fabs(a - b) < threshold;
}

void SceneUtilities::AppendNonAlloc(std::string& builder, int i) {
    // Zero needs its own case, as the digit loop below would produce nothing for it.
    if (i == 0) {
        builder.push_back(digits[0]);
        return;
    }
    // The magnitude in 64 bits: negating INT_MIN in int overflows.
    long long magnitude = i;
    if (magnitude < 0) {
        builder.push_back('-');
        magnitude = -magnitude;
    }
    // Digits come out lowest first, so they are buffered and appended in reverse; an int has at
    // most 10, well within 20.
    char buffer[20];
    int n = 0;
    while (magnitude > 0) {
        buffer[n++] = digits[static_cast<std::size_t>(magnitude % 10)];
        magnitude /= 10;
    }
    while (n > 0) builder.push_back(buffer[--n]);
}

}  // namespace game
