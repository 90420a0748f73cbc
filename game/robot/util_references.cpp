/*
 * Answers questions about the first touch by reading the world's input afresh on each call, so
 * callers do not affect each other's answers. The press position and the camera cache are the only
 * state kept, in one PointerState per world.
 */
#include "game/robot/util_references.h"

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "engine/world/world.h"

namespace game {

namespace {
// Held in the world's registries, so two worlds never share a press position or a camera.
struct PointerState {
    eng::Vec3 initialPointerPos{0.0f};
    eng::Ref<eng::Camera> mainCamera;
};

const eng::Touch* first_touch(eng::World& world) {
    const eng::Input* input = world.services().get<eng::Input>();
    if (!input || input->touch_count() == 0) return nullptr;
    return &input->touch(0);
}
}  // namespace

eng::Vec3& UtilReferences::_initialPointerPos(eng::World& world) {
    return world.registries().get<PointerState>().initialPointerPos;
}

eng::Ref<eng::Camera>& UtilReferences::_mainCamera(eng::World& world) {
    return world.registries().get<PointerState>().mainCamera;
}

eng::Camera* UtilReferences::GetMainCamera(eng::World& world) {
    // A reference to the stored slot, so the assignment below refills the cache itself.
    eng::Ref<eng::Camera>& cached = _mainCamera(world);
    if (!cached) cached = eng::Camera::find_main(world.scene());
    return cached.get();
}

bool UtilReferences::PointerDown(eng::World& world) {
    const eng::Touch* t = first_touch(world);
    if (!t) return false;
    // Stored before the phase is tested, so a call during a drag moves the position too, although
    // it returns false.
    _initialPointerPos(world) = eng::Vec3(t->position.x, t->position.y, 0.0f);
    return t->phase == eng::TouchPhase::Began;
}

bool UtilReferences::PointerUp(eng::World& world) {
    const eng::Touch* t = first_touch(world);
    return t && t->phase == eng::TouchPhase::Ended;
}

bool UtilReferences::PointerHeld(eng::World& world) {
    return first_touch(world) != nullptr;
}

bool UtilReferences::PointerCancelled(eng::World& world) {
    const eng::Touch* t = first_touch(world);
    return t && t->phase == eng::TouchPhase::Cancelled;
}

bool UtilReferences::IsPointerOverUI(eng::World& world) {
    const eng::Touch* t = first_touch(world);
    if (!t) return false;
    const eng::EventSystem* events = world.services().get<eng::EventSystem>();
    // The event system is asked by finger id, not by the touch's index.
    return events && events->is_pointer_over_element(t->finger_id);
}

}  // namespace game
