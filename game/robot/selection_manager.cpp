/*
 * Turns presses and releases into OnSelect and OnDeselect calls on one current selectable. A press
 * goes through TrySelect, which selects directly without raising the notification; a release
 * deselects and raises it with null, which comes back to ChangeSelection. Whoever raises the
 * notification with another object moves the selection without a ray.
 */
#include "game/robot/selection_manager.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/world/world.h"
#include "game/robot/util_references.h"

namespace game {

void SelectionManager::on_create() {
    OnChangeSelection().add<&SelectionManager::ChangeSelection>(this);
}

void SelectionManager::on_destroy() {
    OnChangeSelection().remove<&SelectionManager::ChangeSelection>(this);
}

void SelectionManager::on_frame() {
    eng::World& w = world();
    if (currentGameState->Value() != GameState::Playing || UtilReferences::IsPointerOverUI(w))
        return;
    if (UtilReferences::PointerDown(w))
        TrySelect(eng::Vec2(UtilReferences::_initialPointerPos(w).x,
                            UtilReferences::_initialPointerPos(w).y));
    if (UtilReferences::PointerUp(w) && currentSelected) {
        currentSelected->OnDeselect();
        // Emptied before the raise: ChangeSelection listens too and would otherwise call
        // OnDeselect a second time.
        currentSelected.reset();
        OnChangeSelection().raise(nullptr);
    }
}

void SelectionManager::TrySelect(eng::Vec2 p) {
    eng::Camera* camera = UtilReferences::GetMainCamera(world());
    eng::PhysicsSystem* physics = world().services().get<eng::PhysicsSystem>();
    if (!camera || !physics) return;  // the scene check reports a missing camera at load
    eng::Ray ray = camera->screen_point_to_ray(eng::Vec3(p.x, p.y, 0.0f));
    auto hit = physics->raycast(ray.origin, ray.direction, kMaxRayDistance, selectionLayer);
    if (!hit || !hit->collider) return;
    SelectableBase* selectable = hit->collider->game_object().get_component<SelectableBase>();
    // A refused or missing selectable leaves currentSelected as it was.
    if (selectable && selectable->CanSelect()) {
        currentSelected = selectable;
        selectable->OnSelect();
    }
}

void SelectionManager::ChangeSelection(SelectableBase* s) {
    // The old object is let go before the new one is selected; passing the current object again
    // skips OnDeselect but still repeats OnSelect.
    if (currentSelected && currentSelected.get() != s) currentSelected->OnDeselect();
    if (s && s->alive()) s->OnSelect();
    currentSelected = s;
}

}  // namespace game
