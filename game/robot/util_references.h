#pragma once
// Per-frame questions about the first touch, asked by several behaviours in the same frame: all
// get the same answer, nothing is consumed. Also caches the main camera.
//
// The answers come from the world's Input and EventSystem services; a world without them has no
// touch.
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/scene/ref.h"

namespace eng {
class World;
}

namespace game {

class UtilReferences {
  public:
    // Screen position (x, y, 0) of the first touch, stored by every PointerDown call while a
    // touch exists, whatever its phase. Kept per world, as is the camera cache.
    static eng::Vec3& _initialPointerPos(eng::World& world);
    static eng::Ref<eng::Camera>& _mainCamera(eng::World& world);

    // The cached main camera; refilled from the object tagged "MainCamera" when the cache is
    // empty or its camera was destroyed. Null when the scene has none.
    static eng::Camera* GetMainCamera(eng::World& world);
    static eng::Camera* MainCamera(eng::World& world) { return GetMainCamera(world); }

    // The first touch began this frame (and its position is stored).
    static bool PointerDown(eng::World& world);
    // The first touch was lifted this frame; a cancelled touch does not count.
    static bool PointerUp(eng::World& world);
    // The first touch was cancelled this frame (by the system, or an unplugged controller).
    static bool PointerCancelled(eng::World& world);
    // A first touch exists this frame, in whatever phase.
    static bool PointerHeld(eng::World& world);
    // The first touch's finger is over an interface element.
    static bool IsPointerOverUI(eng::World& world);
};

}  // namespace game
