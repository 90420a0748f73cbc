#pragma once
// The plough robot: aimed by the drag, launched on release, slides under physics wiping the
// slots' masks, spends and regains charges, publishes its cut position, keeps the navigation mesh
// rebuilt and reports each stop once.
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/shared/delegate.h"
#include "game/robot/selectable_base.h"

namespace game {

class BotVisual;
class AimShotVisual;

class ShovelBot : public SelectableBase {
public:
    // Shared by all robots.
    static inline eng::Notification<> OnBeginAim;
    static inline eng::Notification<> OnShovelBotStop;
    static inline eng::Notification<int> OnInitMaxAttempts;
    static inline eng::Notification<> OnResetCharges;
    static inline eng::Notification<int, bool> OnChargeChanged;  // charges left, is-recharge

    eng::Ref<AimShotVisual> aimShotVisual;
    eng::Ref<BotVisual> snowplow;
    eng::Ref<BotVisual> shovelbot;
    eng::Variable<bool>* AllowCut = nullptr;
    bool useShovelbotVisual = true;
    int maxThrowAttempts = 6;
    int currentThrowAttempt = 0;
    bool requestedUpdate = true;
    bool canMove = true;
    eng::Ref<BotVisual> currentBotVisual;
    bool beginAim = false;
    bool beginPlay = false;
    float minSpeed = 0.1f;

    void SetCanMove(bool enabled);
    void SetVisualEnabled(bool enabled);
    void ResetBot();

private:
    void SetAllowCut(bool v) {
        if (AllowCut) AllowCut->set(v);
    }
};

}  // namespace game
