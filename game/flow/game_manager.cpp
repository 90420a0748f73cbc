#include "game/flow/game_manager.h"

#include <string>

#include "common/timing/timed_sequence.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/time/world.h"
#include "game/flow/level_controller.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"

namespace game {

eng::Ref<GameManager> GameManager::_instance;

namespace {
// The running level's robot, or null between levels (the old level is gone a frame before the
// next one is made).
ShovelBot* CurrentRobot() {
    LevelController* lc = LevelController::Instance();
    return lc ? lc->ShovelBot.get() : nullptr;
}
}  // namespace

void GameManager::Awake() {
    if (_instance) {
        scene().destroy(game_object());
        return;
    }
    _instance = eng::Ref<GameManager>(this);
    if (auto* input = world().services().get<eng::Input>()) input->set_multi_touch_enabled(false);
    BaseGameManager::Awake();
}

bool GameManager::CheckWiring() const {
    bool ok = BaseGameManager::CheckWiring();
    std::string missing;
    if (!vcam) missing += " vcam";
    if (!shovelBotVcam) missing += " shovelBotVcam";
    if (!centerPoint) missing += " centerPoint";
    if (missing.empty()) return ok;
    eng::log::error("game manager: missing camera references:" + missing);
    return false;
}

void GameManager::on_start() {
    start_routine(OpeningSequence());
}

eng::Routine GameManager::OpeningSequence() {
    co_await eng::wait_seconds(0.5f);
    if (!IsFirstLevel()) co_return;
    eng::GameObject& focus = scene().create("camFocus");
    if (ShovelBot* bot = CurrentRobot())
        focus.transform().set_position(bot->transform().position());
    lookPoint = &focus.transform();
    CloseUpOn(focus.transform());
    if (ShovelBot* bot = CurrentRobot()) bot->SetCanMove(false);
    TimedSequence::CreateSequence(this, 3.0f, [this] { BackToNormalCamera(); });
}

void GameManager::on_frame() {
    if (eng::Transform* look = lookPoint.get())
        if (ShovelBot* bot = CurrentRobot()) look->set_position(bot->transform().position());
    if (IsFirstLevel())
        if (eng::Transform* point = carPoint.get())
            if (eng::Transform* car = carTransform.get()) point->set_position(car->position());
}

void GameManager::LevelWin() {
    BaseGameManager::LevelWin();
    if (IsFirstLevel()) BackToNormalCamera();
}

void GameManager::FollowCar() {
    if (!IsFirstLevel()) return;
    LevelController* lc = LevelController::Instance();
    Vehicle* car = lc && !lc->Vehicles.empty() ? lc->Vehicles.front().get() : nullptr;
    // No car to follow (none in the level, or it is gone): the overview stays.
    if (!car) return;
    carTransform = &car->transform();
    // One focus point for every completion of the first level.
    if (!carPoint) carPoint = &scene().create("carFocus").transform();
    carPoint->set_position(car->transform().position());
    CloseUpOn(*carPoint);
}

void GameManager::CloseUpOn(eng::Transform& target) {
    if (eng::VirtualCamera* close = shovelBotVcam.get()) {
        close->follow = &target;
        close->look_at = &target;
        close->set_priority(kShown);
    }
    if (eng::VirtualCamera* overview = vcam.get()) overview->set_priority(kHidden);
}

void GameManager::BackToNormalCamera() {
    if (eng::VirtualCamera* close = shovelBotVcam.get()) close->set_priority(kHidden);
    eng::VirtualCamera* overview = vcam.get();
    if (!overview) return;
    overview->set_priority(kShown);
    overview->follow = centerPoint;
    overview->look_at = centerPoint;
    overview->follow_offset = kOverviewOffset;
    overview->target_offset = eng::Vec3(0.0f);
}

}  // namespace game
