#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "common/utilities/rect.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace eng {
class Prefs;
class Camera;
class CapsuleCollider;
}  // namespace eng

namespace game {

// Small stateless helpers for scene objects, vectors, rectangles, colours, preferences, layers,
// random values and text. Angles are radians unless a name says degrees. Functions that take an
// object's placement return that object so calls chain. Random values come from the cosmetic
// stream: nothing here may change a replay.
class SceneUtilities {
  public:
    using OptF = std::optional<float>;
    static constexpr std::string_view digits = "0123456789";
    static constexpr float kDeg2Rad = 0.017453292f;
    static constexpr float kRad2Deg = 57.29578f;

    // Placement and hierarchy.
    static eng::Transform& CopyPositionAndRotatationFrom(eng::Transform& target,
                                                         const eng::Transform& source);
    static eng::Transform& CopyLocalPositionAndRotatationFrom(eng::Transform& target,
                                                              const eng::Transform& source);
    static eng::Transform& SetPosition(eng::Transform& t, OptF x = {}, OptF y = {}, OptF z = {});
    static eng::Transform& SetLocalPosition(eng::Transform& t, OptF x = {}, OptF y = {},
                                            OptF z = {});
    static eng::Transform& SetLocalScale(eng::Transform& t, OptF x = {}, OptF y = {}, OptF z = {});
    static eng::Transform& SetEulerAngles(eng::Transform& t, OptF x = {}, OptF y = {}, OptF z = {});
    static eng::Transform& SetLocalEulerAngles(eng::Transform& t, OptF x = {}, OptF y = {},
                                               OptF z = {});
    static eng::Transform& SetLossyScale(eng::Transform& t, OptF x = {}, OptF y = {}, OptF z = {});
    // One factor for all three axes, taken from x (old local scale x of 0 gives inf, as asked).
    static eng::Transform& ScaleAround(eng::Transform& t, eng::Vec3 pivot, eng::Vec3 newScale);
    static eng::GameObject& DestroyAllChildren(eng::GameObject& object);
    static eng::GameObject& DisableAllChildren(eng::GameObject& object);
    // The nearest ancestor (not the object itself) whose tag is `tag`, or null.
    static eng::GameObject* FindParentWithTag(const eng::GameObject& object, std::string_view tag);
    // Every descendant with the tag, depth first in child order.
    static std::vector<eng::GameObject*> FindObjectsWithTag(const eng::GameObject& parent,
                                                            std::string_view tag);
    // The object and its active descendants get the layer.
    static void AssignLayerToHierarchy(eng::GameObject& object, int layer);
    static void StripCloneFromName(eng::GameObject& object);
    static std::string GetNameWithoutClone(std::string_view name);
    static std::string GetNameWithoutClone(const eng::GameObject& object) {
        return GetNameWithoutClone(object.name());
    }

    // Vectors, angles and colours.
    static eng::Vec2 Change2(eng::Vec2 v, OptF x = {}, OptF y = {});
    static eng::Vec3 Change3(eng::Vec3 v, OptF x = {}, OptF y = {}, OptF z = {});
    static eng::Vec4 Change4(eng::Vec4 v, OptF x = {}, OptF y = {}, OptF z = {}, OptF w = {});
    static eng::Color Change(eng::Color c, OptF r = {}, OptF g = {}, OptF b = {}, OptF a = {});
    static eng::Color ChangeAlpha(eng::Color c, float a) { return {c.r, c.g, c.b, a}; }
    static eng::Vec2 RotateRad(eng::Vec2 v, float a);
    static eng::Vec2 RotateDeg(eng::Vec2 v, float degrees) {
        return RotateRad(v, degrees * kDeg2Rad);
    }
    static eng::Vec2 CreateVectorAngleRad(float a);
    static eng::Vec2 CreateVectorAngleDeg(float degrees) {
        return CreateVectorAngleRad(degrees * kDeg2Rad);
    }
    static float GetAngleRad(eng::Vec3 v);
    static float GetAngleDeg(eng::Vec3 v) { return GetAngleRad(v) * kRad2Deg; }
    // The tolerance is compared with the squared distance.
    static bool V3Equal(eng::Vec3 a, eng::Vec3 b, float tolerancy);
    static eng::Vec2 XZ(eng::Vec3 v) { return {v.x, v.z}; }
    // Limits the rotation about each axis to +-bounds (degrees). A 0/0 ratio (a half turn about
    // another axis) counts as angle 0 instead of giving NaN.
    static eng::Quat ClampRotation(eng::Quat q, eng::Vec3 bounds);

    // Rectangles. `e` grows the range, except in Contains where it shrinks it.
    static eng::Vec2 RandomPosition(const Rect& rect, float e = 0.0f);
    static Rect RandomSubRect(const Rect& rect, float width, float height);
    static eng::Vec2 Clamp2(const Rect& rect, eng::Vec2 position, float e = 0.0f);
    static eng::Vec3 Clamp3(const Rect& rect, eng::Vec3 position, float e = 0.0f);
    static Rect Extend(const Rect& rect, float e);
    static bool Contains(const Rect& rect, eng::Vec2 position, float e = 0.0f);
    static std::vector<eng::Vec2> GetCornerPoints(const Rect& rect);

    // Preferences, layers, bounds.
    static bool PreferencesGetBool(const eng::Prefs& prefs, const std::string& key, bool fallback);
    static void PreferencesSetBool(eng::Prefs& prefs, const std::string& key, bool value);
    static bool ContainsLayer(int layerMask, int layer);
    // The layer index of a one-layer mask; mask 0 gives INT_MIN (the truncated log of 0).
    static int LayerMaskToInt(int layerMask);
    // Requires at least one box.
    static eng::Bounds CombineShapeBounds(std::span<const eng::Bounds> shapes);
    static void GetCapsuleCastData(const eng::CapsuleCollider& capsule, eng::Vec3 origin,
                                   eng::Vec3& point1, eng::Vec3& point2, float& radius);

    // Ballistics, camera, canvas.
    static float CalculateLaunchSpeed(float distance, float yOffset, float gravity, float angle);
    // aspect 0 uses the camera's own.
    static eng::Vec2 CalculateViewportWorldSizeAtDistance(const eng::Camera& camera, float distance,
                                                          float aspect = 0.0f);

    // Random, numbers, text.
    static eng::Vec2 RandomOnUnitCircle();
    static float RandomSign();
    static bool RandomBool();
    static float Remap(float value, float from1, float to1, float from2, float to2);
    static bool RoughlyEqual(float a, float b, float threshold);
    template <class T>
    static bool HasElements(const std::vector<T>* array) {
        return array && !array->empty();
    }
    template <class T>
    static std::optional<T> RandomElement(const std::vector<T>* array) {
        if (!HasElements(array)) return std::nullopt;
        if (array->size() == 1) return (*array)[0];
        return (*array)[static_cast<std::size_t>(
            eng::Random::cosmetic().range_int(0, static_cast<int>(array->size())))];
    }
    // Appends the decimal form of i to an existing string; allocates only if the string must
    // grow (reserve once for per-frame counters).
    static void AppendNonAlloc(std::string& builder, int i);

    // Generic component helpers. A component type opts in to copying by defining
    // `void CopySettingsFrom(const T&)`, which copies what an editor would set.
    template <class T>
    static T* GetCopyOf(T& component, const eng::Component& other) {
        if (typeid(component) != typeid(other)) return nullptr;
        component.CopySettingsFrom(static_cast<const T&>(other));
        return &component;
    }
    template <class T>
    static T& AddComponent(eng::GameObject& object, const T& templateComponent) {
        T& added = object.add_component<T>();
        GetCopyOf(added, templateComponent);
        return added;
    }
    // Every T under each root object of the scene, roots included, in tree order.
    template <class T>
    static std::vector<T*> FindInterfaces(const eng::Scene& scene) {
        std::vector<T*> out;
        for (eng::GameObject* object : scene.objects())
            if (!object->transform().parent()) object->get_components_in_children<T>(out, true);
        return out;
    }
    // For each component, the T on the same object, when it has one.
    template <class T, class C>
    static std::vector<T*> GetItemsAsT(std::span<C* const> components) {
        std::vector<T*> out;
        for (C* c : components)
            if (c)
                if (T* t = c->game_object().template get_component<T>()) out.push_back(t);
        return out;
    }
};

}  // namespace game
