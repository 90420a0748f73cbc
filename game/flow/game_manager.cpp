/*
 * Chains the first level's guidance through timed sequences and callbacks, each step starting the
 * next. The start schedules the opening close-up, which after 3 s hands over to the aiming lesson;
 * that waits for the robot's begin-aim notification, and the aim schedules the release hint. The
 * frame step watches the pointer to close or restart the lesson, while the level controller calls
 * in at completion and at the win to run and end the car close-up. A waiting flag, a hint counter
 * and weak references to moving targets tie the steps together, so a step that fires late checks
 * them first.
 */
#include "game/flow/game_manager.h"

#include <string>

#include "common/timing/timed_sequence.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/shared/registries.h"
#include "engine/world/world.h"
#include "game/flow/level_controller.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"
#include "game/robot/util_references.h"
#include "packages/ui/tutorial_manager.h"

namespace game {

// The address of the static key names the entry and its value is not used. The entry belongs to
// the current registries, so each world has its own instance.
eng::Ref<GameManager>& GameManager::_instance() {
    static const char key = 0;
    return eng::Registries::current().get<eng::Ref<GameManager>>(&key);
}

namespace {
// Null when there is no live controller or when its robot is gone, so callers test one pointer
// instead of two.
ShovelBot* LevelRobot() {
    LevelController* c = LevelController::Instance();
    return c ? c->ShovelBot.get() : nullptr;
}
}  // namespace

void GameManager::Awake() {
    // A second manager removes its whole object and returns before it publishes itself or runs the
    // base creation step, so the first one stays in charge.
    if (_instance()) {
        scene().destroy(game_object());
        return;
    }
    _instance() = eng::Ref<GameManager>(this);
    SetLiveGameFlow(*this, *this);
    if (auto* input = world().services().get<eng::Input>()) input->set_multi_touch_enabled(false);
    BaseGameManager::Awake();
}

// Hides the base's non-virtual check, so a call through a BaseGameManager reference tests the base
// wiring only. The base runs first and its result is kept, which lets both error lines appear in
// one pass.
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

void GameManager::on_destroy() {
    // The flag is true only between BeginTutorial and BeginAim, so a duplicate destroyed in Awake
    // removes nothing here.
    if (aimListened_) ShovelBot::OnBeginAim().remove<&GameManager::BeginAim>(this);
    aimListened_ = false;
    BaseGameManager::on_destroy();
}

// The level number is read when the sequence fires, not here, so a number set within that half
// second still counts.
void GameManager::on_start() {
    TimedSequence::CreateSequence(this, 0.5f, [this] { OpeningCloseUp(); });
}

void GameManager::StartGameplay() {
    // Before the first car follow both references are empty, so a level start during the opening
    // leaves the robot close-up alone. Emptying carTransform stops on_frame from moving the focus
    // point, while carPoint is kept for the next follow.
    if (carTransform || carPoint) {
        carTransform = eng::Ref<eng::Transform>();
        BackToNormalCamera();
    }
    if (game::TutorialManager* t = TutorialManager.get()) {
        t->Hide();
        if (t->image) t->image->set_enabled(false);
    }
    waitingReleaseInput = false;
    BaseGameManager::StartGameplay();
}

// A missing controller or robot counts as nothing thrown yet; only the state has to be present and
// Playing.
bool GameManager::LevelUnderway() const {
    if (!gameStateVariable || gameStateVariable->Value() != GameState::Playing) return false;
    const LevelController* c = LevelController::Instance();
    if (c && c->completedLevel) return false;
    const ShovelBot* bot = LevelRobot();
    return !bot || bot->currentThrowAttempt == 0;
}

void GameManager::OpeningCloseUp() {
    if (!IsFirstLevel()) return;
    // The goal in plain words while the camera shows the robot, before "Aim!".
    if (game::TutorialManager* t = TutorialManager.get()) {
        t->Show();
        if (t->image) t->image->set_enabled(false);
    }
    SetPrompt(kGoalPrompt);
    eng::GameObject& focus = scene().create("camFocus");
    // Where the robot stands, so the close-up never looks at the origin for a frame.
    if (ShovelBot* bot = LevelRobot()) focus.transform().set_position(bot->transform().position());
    // From here on_frame keeps the point on the robot; the point is a separate object, so it
    // survives a change of level robot.
    lookPoint = eng::Ref<eng::Transform>(&focus.transform());
    CloseUpOn(focus.transform());
    if (ShovelBot* bot = LevelRobot()) bot->SetCanMove(false);
    // The camera goes back before the lesson is tried, because BeginTutorial may return early and
    // the overview must return either way.
    TimedSequence::CreateSequence(this, 3.0f, [this] {
        BackToNormalCamera();
        BeginTutorial();
    });
}

// Changes the text only; showing or hiding the panel is left to the caller.
void GameManager::SetPrompt(const char* text) {
    if (game::TutorialManager* t = TutorialManager.get())
        if (eng::Text* label = t->tutorialTextUI.get()) label->text = text;
}

// Reached from the opening and again from on_frame after a cancelled aim, so it has to set up the
// whole lesson each time.
void GameManager::BeginTutorial() {
    game::TutorialManager* t = TutorialManager.get();
    // A throw made during the opening, or a park already cleared, needs no aiming lesson.
    if (!LevelUnderway()) {
        if (t) t->Hide();
        return;
    }
    if (t) t->Show();
    SetPrompt("Aim!");
    if (t && t->image) t->image->set_enabled(true);
    // Heard for one aim: BeginAim removes the listener itself, and the flag lets on_destroy remove
    // it if no aim ever comes.
    ShovelBot::OnBeginAim().add<&GameManager::BeginAim>(this);
    aimListened_ = true;
}

void GameManager::BeginAim() {
    ShovelBot::OnBeginAim().remove<&GameManager::BeginAim>(this);
    aimListened_ = false;
    SetPrompt("Choose direction and power");
    if (game::TutorialManager* t = TutorialManager.get())
        if (t->image) t->image->set_enabled(false);
    // The sequence keeps the number of its own aim. The first aim takes 1; a cancel raises the
    // counter to 2, so the pending hint finds 1 against 2 and does nothing, and the next aim takes
    // 3.
    const int hint = ++releaseHints_;
    TimedSequence::CreateSequence(this, 1.5f, [this, hint] {
        if (hint == releaseHints_) ReleaseBot();
    });
    waitingReleaseInput = true;
}

void GameManager::ReleaseBot() {
    SetPrompt("Release!");
    // The arrow stays up until HideArrow runs: on a cancelled aim, at completion or at the next
    // start of play.
    if (LevelController* c = LevelController::Instance()) c->ShowArrow();
}

void GameManager::FollowCar() {
    if (!IsFirstLevel()) return;
    SetPrompt("Great!");
    waitingReleaseInput = false;
    if (game::TutorialManager* t = TutorialManager.get()) {
        t->Show();
        if (t->image) t->image->set_enabled(false);  // the hand's lesson is over
    }
    TimedSequence::CreateSequence(this, 3.0f, [this] {
        if (game::TutorialManager* t = TutorialManager.get()) t->Hide();
    });
    LevelController* c = LevelController::Instance();
    // The first entry of the list is followed; an empty list or a car already gone ends the step
    // with the prompt shown but the camera unchanged.
    Vehicle* car = c && !c->Vehicles.empty() ? c->Vehicles.front().get() : nullptr;
    if (!car) return;
    carTransform = eng::Ref<eng::Transform>(&car->transform());
    // The camera follows a point that takes the car's position but not its rotation. If the car is
    // destroyed, the point simply stays where it was last put.
    if (!carPoint) carPoint = eng::Ref<eng::Transform>(&scene().create("carFocus").transform());
    carPoint->set_position(car->transform().position());
    CloseUpOn(*carPoint);
}

void GameManager::LevelWin() {
    // Asked before the win is announced: its listeners may save it and move the level number on,
    // and the close-up on the car must not stay up into the next level.
    const bool first = IsFirstLevel();
    BaseGameManager::LevelWin();
    if (!first) return;
    // The win's card takes over from "Great!": the prompt does not linger beside it.
    if (game::TutorialManager* t = TutorialManager.get()) t->Hide();
    BackToNormalCamera();
}

// Sets every overview value again rather than assuming it is intact, so repeated calls end in the
// same view. The close-up is lowered even when the overview camera is missing.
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

void GameManager::CloseUpOn(eng::Transform& target) {
    if (eng::VirtualCamera* close = shovelBotVcam.get()) {
        close->follow = &target;
        close->look_at = &target;
        close->set_priority(kShown);
    }
    if (eng::VirtualCamera* overview = vcam.get()) overview->set_priority(kHidden);
}

void GameManager::on_frame() {
    // Tested before the cancel and clears the flag, so a frame that reports both counts as a
    // release.
    if (waitingReleaseInput && IsFirstLevel() && UtilReferences::PointerUp(world())) {
        if (game::TutorialManager* t = TutorialManager.get()) t->Hide();
        waitingReleaseInput = false;
    }
    // An aim cancelled before its release (an unplugged controller) launched nothing: the hint
    // goes back to asking for an aim.
    if (waitingReleaseInput && IsFirstLevel() && UtilReferences::PointerCancelled(world())) {
        waitingReleaseInput = false;
        // Outdates the release hint already scheduled for the cancelled aim; without it "Release!"
        // could replace the renewed "Aim!".
        ++releaseHints_;
        if (LevelController* c = LevelController::Instance()) c->HideArrow();
        BeginTutorial();
    }
    if (eng::Transform* look = lookPoint.get())
        if (ShovelBot* bot = LevelRobot()) look->set_position(bot->transform().position());
    if (IsFirstLevel())
        if (eng::Transform* p = carPoint.get())
            if (eng::Transform* car = carTransform.get()) p->set_position(car->position());
}

}  // namespace game
