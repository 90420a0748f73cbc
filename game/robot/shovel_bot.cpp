#include "game/robot/shovel_bot.h"

#include "common/timing/timed_sequence.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/bot_visual.h"

namespace game {

void ShovelBot::SetCanMove(bool enabled) {
    canMove = enabled;
    SetAllowCut(enabled);
}

void ShovelBot::SetVisualEnabled(bool enabled) {
    if (currentBotVisual) currentBotVisual->game_object().set_active(enabled);
    if (!enabled && aimShotVisual) aimShotVisual->game_object().set_active(false);
}

void ShovelBot::ResetBot() {
    SetCanMove(false);
    SetVisualEnabled(true);
    currentThrowAttempt = 0;
    OnResetCharges.raise();
    transform().set_local_euler_angles({0, 0, 0});
    TimedSequence::CreateSequence(this, 1.0f, [this] {
        SetCanMove(true);
        SetAllowCut(true);
        if (currentBotVisual && currentBotVisual->smokeFX && currentBotVisual->smokeFX->is_playing()) {
            currentBotVisual->SetDeathAnimationEnable(false);
            currentBotVisual->smokeFX->stop();
        }
    });
}

}  // namespace game
