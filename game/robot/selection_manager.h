#pragma once
// Lets the player press on objects in the level: while the game is Playing, a new touch casts a
// ray from the main camera, selects the selectable object it hits, and the touch's end deselects
// it again. A touch over the interface is left to the interface.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/shared/delegate.h"
#include "engine/shared/registries.h"
#include "game/events/game_state.h"
#include "game/robot/selectable_base.h"

namespace game {

class SelectionManager : public eng::Behaviour {
  public:
    static constexpr float kMaxRayDistance = 300.0f;

    GameStateVariable* currentGameState = nullptr;
    std::uint32_t selectionLayer = 0;  // layer mask the ray can hit
    eng::Ref<SelectableBase> currentSelected;
    // Every selection manager of the current world listens through ChangeSelection; the argument
    // may be empty.
    static eng::Notification<SelectableBase*>& OnChangeSelection() {
        static const char key = 0;
        return eng::Registries::current().get<eng::Notification<SelectableBase*>>(&key);
    }

    void ChangeSelection(SelectableBase* selectable);
    void TrySelect(eng::Vec2 screenPosition);

    void on_create() override;
    void on_frame() override;
    void on_destroy() override;
};

}  // namespace game
