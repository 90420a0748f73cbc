/*
 * Turns the robot's notifications into the outcome of an attempt. Each stop schedules a completion
 * check, which waits for pending reachability answers and then completes the level, fails it or
 * leaves play running. Completion starts a routine that sends the cars, and their arrival reports
 * are counted until the win is passed to the game manager. The launch counter and the completion
 * flag keep late or repeated checks from deciding wrongly, and a new start clears the flag and the
 * arrival count.
 */
#include "game/flow/level_controller.h"

#include <string>

#include "common/timing/timed_sequence.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/shared/registries.h"
#include "engine/tween/tween_animation.h"
#include "game/flow/game_manager.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"

namespace game {

eng::Ref<LevelController>& LevelController::_instance() {
    static const char key = 0;
    return eng::Registries::current().get<eng::Ref<LevelController>>(&key);
}

void LevelController::on_create() {
    // A duplicate leaves registered_ false, so its on_destroy does not touch subscriptions it
    // never made.
    if (_instance()) {
        scene().destroy(game_object());
        return;
    }
    _instance() = eng::Ref<LevelController>(this);
    registered_ = true;
    if (OnStartGameplay) OnStartGameplay->add_listener<&LevelController::StartGameplay>(this);
    ShovelBot::OnShovelBotStop().add<&LevelController::HasCompleteLevel>(this);
    ShovelBot::OnChargeChanged().add<&LevelController::CheckCharges>(this);
}

void LevelController::on_start() {
    for (auto& car : Vehicles)
        if (car) car->reachParkingSlot.add<&LevelController::CheckIfAllVehiclesArrived>(this);
}

void LevelController::on_destroy() {
    if (!registered_) return;
    if (OnStartGameplay) OnStartGameplay->remove_listener<&LevelController::StartGameplay>(this);
    ShovelBot::OnShovelBotStop().remove<&LevelController::HasCompleteLevel>(this);
    ShovelBot::OnChargeChanged().remove<&LevelController::CheckCharges>(this);
    // A car destroyed with the level takes its own list with it.
    for (auto& car : Vehicles)
        if (car) car->reachParkingSlot.remove<&LevelController::CheckIfAllVehiclesArrived>(this);
}

void LevelController::StartGameplay() {
    HideArrow();
    if (GameManager* gm = GameManager::Instance(); gm && gm->gameStateVariable)
        gm->gameStateVariable->SetValue(GameState::Playing);
    if (AllowDigSnow) AllowDigSnow->set(false);
    if (ShovelBot) ShovelBot->transform().set_position(playerBeginPos);
    // The reference is tested again when the sequence fires, since the robot may be gone by then.
    TimedSequence::CreateSequence(this, 0.1f, [this] {
        if (ShovelBot) ShovelBot->ResetBot();
    });
    vehiclesParked = 0;
    completionStarted_ = false;
    // Slot i asks its reachability for car i, which needs equal counts. Otherwise the slots keep
    // the vehicle they already had.
    if (Vehicles.size() == ParkingSlots.size() && !Vehicles.empty()) {
        for (std::size_t i = 0; i < ParkingSlots.size(); ++i)
            if (ParkingSlots[i]) ParkingSlots[i]->vehicle = Vehicles[i];
    }
}

// A report with isCharging false counts as a launch. The counter is not reset between attempts,
// because only the difference between two readings matters.
void LevelController::CheckCharges(int left, bool isCharging) {
    chargesLeft = left;
    if (!isCharging) ++launchReports_;
}

void LevelController::HasCompleteLevel() {
    // Taken at the stop, not when the check runs. If it reads 3 here and a throw within the next
    // half second makes it 4, the check sees 4 > 3 and leaves a failure to that throw's own stop.
    const int launchesAtStop = launchReports_;
    TimedSequence::CreateSequence(this, 0.5f,
                                  [this, launchesAtStop] { RunCompletionCheck(launchesAtStop); });
}

void LevelController::RunCompletionCheck(int launchesAtStop) {
    // A second stop shortly after a completion would otherwise complete the level again.
    if (completionStarted_) return;
    // A bay's answer still on its way (its query waited for a navigation build on the worker)
    // would leave the decision to an older one: decide once it has landed, checking again each
    // frame meanwhile, so what the bays show and what is decided agree.
    for (auto& slot : ParkingSlots)
        if (slot && slot->ReachabilityPending()) {
            // Passes on the same launch count, so a throw made during the wait is still noticed.
            TimedSequence::CreateSequence(
                this, 0.0f, [this, launchesAtStop] { RunCompletionCheck(launchesAtStop); });
            return;
        }
    // Starts true and is cleared by the first slot that is missing, not clean or not reachable; a
    // level with no slots therefore counts as complete.
    completedLevel = true;
    // A computed path sets isReachable 0.1 s later, so the loop below reads the answer of an
    // earlier query, normally the one made at the robot's stop. A slot with no mesh nearby or no
    // car turns unreachable at once.
    for (auto& slot : ParkingSlots)
        if (slot) slot->CanBeReached();
    for (auto& slot : ParkingSlots) {
        if (!slot || !slot->isCleaned || !slot->isReachable) {
            completedLevel = false;
            break;
        }
    }
    GameManager* gm = GameManager::Instance();
    if (completedLevel) {
        CompleteLevel();
        if (ShovelBot) {
            ShovelBot->SetCanMove(false);
            ShovelBot->SetVisualEnabled(false);
        }
        HideArrow();
        if (gm) gm->FollowCar();
    } else if (chargesLeft <= 0) {
        // A throw launched after this check was scheduled is still sliding: its own stop decides.
        if (launchReports_ > launchesAtStop) return;
        if (gm) gm->LevelFail();
        if (ShovelBot) ShovelBot->SetCanMove(false);
    }
}

void LevelController::CompleteLevel() {
    // Set before the notification, so a listener that leads back to the check finds the completion
    // already under way.
    completionStarted_ = true;
    OnCompleteLevel().raise();
    start_routine(DispatchVehicles());
}

// Slots are handed out from the last to the first: with three of each, cars 0, 1 and 2 go to slots
// 2, 1 and 0. A missing car or one already at its destination uses up no slot. The loop fetches
// each car by index after the wait, so no pointer is held across it.
eng::Routine LevelController::DispatchVehicles() {
    int k = static_cast<int>(ParkingSlots.size()) - 1;
    for (std::size_t i = 0; i < Vehicles.size(); ++i) {
        Vehicle* car = Vehicles[i].get();
        if (!car || car->reachedDestination) continue;
        // Below zero the cast to an unsigned index would reach far outside the list.
        if (k < 0) {
            eng::log::error("level controller: no parking slot left for car " + std::to_string(i));
            break;
        }
        car->GoToPartingSlot(ParkingSlots[static_cast<std::size_t>(k)].get());
        --k;
        car->reachParkingSlot.add<&LevelController::CheckIfAllVehiclesArrived>(this);
        co_await eng::wait_seconds(1.0f);
    }
    co_await eng::next_frame();
}

void LevelController::CheckIfAllVehiclesArrived() {
    ++vehiclesParked;
    // A car is subscribed in on_start and again when it is sent, so the win needs two reports per
    // car: three cars win on the sixth. Removing either subscription would leave the count short.
    // The exact match keeps a further report from declaring the win again.
    if (vehiclesParked == 2 * static_cast<int>(Vehicles.size()))
        if (GameManager* gm = GameManager::Instance()) gm->LevelWin();
}

void LevelController::ShowArrow() {
    if (!arrowAnimation) return;
    arrowAnimation->set_active(true);
    // Without a tween component the arrow is still shown, only not animated.
    if (auto* tween = arrowAnimation->get_component<eng::TweenAnimation>()) tween->PlayForward();
}

void LevelController::HideArrow() {
    if (arrowAnimation) arrowAnimation->set_active(false);
}

}  // namespace game
