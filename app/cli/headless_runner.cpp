/*
 * Runs a scene frame by frame without a player, feeding it stored solutions or scripted touches,
 * and reports what happens. Signals from the scene, robot and feedback services become trace lines
 * as they fire, while slot changes are found by polling after each frame. Loading a level resets
 * the per-level state and, in autoplay, installs that level's solution as input. The win and fail
 * signals, or a time limit in the frame loops, then settle the outcome, which the loops watch to
 * know when to move on or stop.
 */
#include "app/cli/headless_runner.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "app/main_scene/feedback_services.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"
#include "packages/level_manager/level_manager_debugger.h"

namespace plow {

namespace {
// Game time a level may take beyond its last stored throw before autoplay gives it up.
constexpr float kSettleTime = 60.0f;
// The address serves as the key, not the value. Together with `this` it identifies the listeners,
// so that Unhook can remove the ones Hook added.
const void* const kKey = &kSettleTime;

std::string Fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}
}  // namespace

// setIndex maps a position in the scene's level list to its index in the level set: with {7},
// position 0 is traced as level 7 and summarised as "level 8". A null trace turns tracing off. The
// scene must outlive the runner, whose destructor still uses it.
HeadlessRunner::HeadlessRunner(MainScene& scene, std::vector<int> setIndex, std::ostream& out,
                               std::ostream* trace)
    : scene_(scene), setIndex_(std::move(setIndex)), out_(out), trace_(trace) {
    Hook();
}

HeadlessRunner::~HeadlessRunner() {
    Unhook();
    // An autoplay script belongs to the runner and is about to be destroyed, so the scene must let
    // go of it first.
    scene_.set_input_feed(nullptr);
}

void HeadlessRunner::Hook() {
    scene_.OnLevelLoaded().add_listener(this, kKey, [this] { OnLoaded(); });
    scene_.OnLevelWin().add_listener(this, kKey, [this] { Summary(Outcome::Win); });
    scene_.OnLevelFail().add_listener(this, kKey, [this] { Summary(Outcome::Fail); });
    scene_.GameState().changed->add_listener(this, kKey, [this](game::GameState s) {
        Trace("state", std::string("\"state\":\"") + game::ToString(s) + "\"");
    });
    // A launch writes two lines, "launch" and then "charge"; a recharge writes just the second.
    // The count is kept for when no robot is there to ask.
    game::ShovelBot::OnChargeChanged().add(this, kKey, [this](int left, bool recharge) {
        chargesLeft_ = left;
        if (!recharge) Trace("launch", "\"left\":" + std::to_string(left));
        Trace("charge", "\"left\":" + std::to_string(left) +
                            ",\"recharge\":" + (recharge ? "true" : "false"));
    });
    game::ShovelBot::OnShovelBotStop().add(this, kKey, [this] { Trace("robot_stop"); });
    game::LevelController::OnCompleteLevel().add(this, kKey, [this] { Trace("level_complete"); });
    scene_.feedback().recorder.onRequest = [this](const eng::HapticRequest& r) {
        using Kind = eng::HapticRequest::Kind;
        if (r.kind == Kind::Preset)
            Trace("haptic", std::string("\"preset\":\"") + eng::to_string(r.preset) + "\"");
        else if (r.kind == Kind::Continuous)
            Trace("haptic_loop", "\"intensity\":" + std::to_string(r.intensity) +
                                     ",\"ms\":" + std::to_string(r.durationMs));
        else
            Trace("haptic_stop");
    };
    scene_.feedback().soundPlayed.add(this, kKey, [this](const char* cue) {
        Trace("sound", std::string("\"cue\":\"") + cue + "\"");
    });
}

void HeadlessRunner::Unhook() {
    scene_.OnLevelLoaded().remove_listener(this, kKey);
    scene_.OnLevelWin().remove_listener(this, kKey);
    scene_.OnLevelFail().remove_listener(this, kKey);
    scene_.GameState().changed->remove_listener(this, kKey);
    game::ShovelBot::OnChargeChanged().remove(this, kKey);
    game::ShovelBot::OnShovelBotStop().remove(this, kKey);
    game::LevelController::OnCompleteLevel().remove(this, kKey);
    scene_.feedback().recorder.onRequest = nullptr;
    scene_.feedback().soundPlayed.remove(this, kKey);
}

// `fields` is ready-made JSON without a leading comma and is inserted as it stands. "left":2 at
// frame 90 and 1.5 s gives {"frame":90,"time":1.5000,"event":"launch","left":2}.
void HeadlessRunner::Trace(const char* event, const std::string& fields) {
    if (!trace_) return;
    const eng::Time& t = scene_.world().time();
    *trace_ << "{\"frame\":" << t.frame_count << ",\"time\":" << Fixed(t.clock, 4)
            << ",\"event\":\"" << event << "\"";
    if (!fields.empty()) *trace_ << "," << fields;
    // Flushed line by line: a run killed mid-level (a crash, a kill test) keeps every event up
    // to that moment, in order, and a reader sees each event as it happens.
    *trace_ << "}" << std::endl;
}

int HeadlessRunner::ChargesLeft() const {
    game::LevelController* c = scene_.controller();
    if (c && c->ShovelBot)
        return c->ShovelBot->maxThrowAttempts - c->ShovelBot->currentThrowAttempt;
    return chargesLeft_;
}

void HeadlessRunner::OnLoaded() {
    playing_ = scene_.CurrentLevel().get();
    loadedAt_ = scene_.world().time().clock;
    outcome_ = Outcome::None;
    ++loads_;
    game::LevelController* c = scene_.controller();
    std::size_t slots = 0;
    if (const MainScene::ParkPlay* park = scene_.Park()) {
        // A generated park: not a level of the set, whatever the campaign's level number says.
        subject_ = "\"park\":\"" + park->shareCode + "\"";
        summaryName_ = "park " + park->shareCode;
        slots = c ? c->ParkingSlots.size() : 0;
        chargesLeft_ = c && c->ShovelBot ? c->ShovelBot->maxThrowAttempts : 0;
    } else {
        const int index = setIndex_.at(static_cast<std::size_t>(playing_));
        subject_ = "\"level\":" + std::to_string(index);
        summaryName_ = "level " + std::to_string(index + 1);
        slots = playing_ >= 0 && playing_ < static_cast<int>(scene_.levels().size())
                    ? scene_.levels()[static_cast<std::size_t>(playing_)].slots.size()
                    : 0;
        // Zero slots also stands for a position outside the level list, so this test guards the
        // lookup.
        chargesLeft_ = slots ? scene_.levels()[static_cast<std::size_t>(playing_)].charges : 0;
    }
    // Starting from false makes the first poll report slots that are already clean or reachable.
    cleaned_.assign(slots, false);
    reachable_.assign(slots, false);
    if (c)
        for (std::size_t i = 0; i < c->Vehicles.size(); ++i)
            if (game::Vehicle* v = c->Vehicles[i].get())
                v->reachParkingSlot.add(
                    this, kKey, [this, i] { Trace("car_parked", "\"car\":" + std::to_string(i)); });
    Trace("level_loaded", subject_);
    if (autoplay_) {
        // Stored throw times count from the start of the level, so they are shifted by the current
        // clock: a throw at 2 s in a level loaded at 30 s plays at 32 s. The assignment destroys
        // the previous level's script, so the feed must be replaced before the next frame.
        script_ = std::make_unique<eng::ScriptedInput>();
        AddSolution(*script_, scene_.levels()[static_cast<std::size_t>(playing_)].solution,
                    scene_.world().time().unscaled_clock);
        scene_.set_input_feed(script_.get());
    }
}

// Compares each slot with the previous frame's state and traces the differences. A slot turning
// dirty is recorded without a line, so cleaning it again is traced again.
void HeadlessRunner::PollLevel() {
    game::LevelController* c = scene_.controller();
    if (!c) return;
    for (std::size_t i = 0; i < c->ParkingSlots.size() && i < cleaned_.size(); ++i) {
        game::ParkingSlot* s = c->ParkingSlots[i].get();
        if (!s) continue;
        if (s->isCleaned && !cleaned_[i]) Trace("slot_clean", "\"slot\":" + std::to_string(i));
        if (s->isReachable != reachable_[i])
            Trace("slot_reachable", "\"slot\":" + std::to_string(i) +
                                        ",\"reachable\":" + (s->isReachable ? "true" : "false"));
        cleaned_[i] = s->isCleaned;
        reachable_[i] = s->isReachable;
    }
}

void HeadlessRunner::Summary(Outcome o) {
    // The first outcome after a load counts; later signals are ignored, as are those that arrive
    // while no level is being played.
    if (outcome_ != Outcome::None || playing_ < 0) return;
    outcome_ = o;
    const double took = scene_.world().time().clock - loadedAt_;
    const int left = ChargesLeft();
    Trace(o == Outcome::Win ? "win" : "fail", subject_);
    (o == Outcome::Win ? passed_ : failed_) += 1;
    out_ << summaryName_ << ": " << (o == Outcome::Win ? "win" : "fail") << " in " << Fixed(took, 2)
         << " s, " << left << " charges left" << std::endl;
}

bool HeadlessRunner::StopNow() {
    // Once a stop is seen it sticks, and the callback is not asked again.
    if (!stopped_ && stopRequested && stopRequested()) stopped_ = true;
    return stopped_;
}

// `order` holds positions in the scene's level list. Nothing here requests the first one, so the
// scene must already be set to start on it.
void HeadlessRunner::Autoplay(const std::vector<int>& order) {
    autoplay_ = true;
    const int n = static_cast<int>(scene_.levels().size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int target = order[k];
        const LevelData& level = scene_.levels()[static_cast<std::size_t>(target)];
        const float lastThrow = level.solution.empty() ? 0.0f : level.solution.back().at;
        // Frames until this level has been loaded and decided, or it runs out of time.
        for (;;) {
            scene_.frame();
            simulated_ += MainScene::kFrameTime;
            PollLevel();
            if (StopNow()) return;
            if (playing_ == target && outcome_ != Outcome::None) break;
            const double since = scene_.world().time().clock - loadedAt_;
            // With the last throw at 4 s, the level is given up after 64 s.
            if (playing_ == target && since > lastThrow + kSettleTime) {
                Trace(
                    "timeout",
                    "\"level\":" + std::to_string(setIndex_.at(static_cast<std::size_t>(target))));
                Summary(Outcome::Fail);
                break;
            }
            // Measured from the last load of any level. Summary cannot be used here: it would do
            // nothing, or name a level other than the target.
            if (playing_ != target && scene_.world().time().clock > 600.0 + loadedAt_) {
                // The level never came: count it, and say which.
                ++failed_;
                out_ << "level " << setIndex_.at(static_cast<std::size_t>(target)) + 1
                     << ": fail in 0.00 s, 0 charges left" << std::endl;
                break;
            }
        }
        if (k + 1 >= order.size()) break;
        const int next = order[k + 1];
        // After a win the scene is left to move on by itself, wrapping round at the end: with 5
        // levels, position 4 is followed by 0. Any other step, or a failure, needs an explicit
        // reload.
        const bool comesNext = outcome_ == Outcome::Win && next == (target + 1) % n;
        // outcome_ keeps the old result until the next load. Without this reset, playing the same
        // level twice in a row would count the second play as decided after one frame.
        playing_ = -1;
        if (!comesNext) {
            scene_.CurrentLevel().set(next);
            scene_.issuer().ReloadLevelRaise();
        }
    }
}

void HeadlessRunner::Replay(TouchScript& script) {
    autoplay_ = false;
    // The feed is still set when this returns and is cleared by the destructor, so the caller must
    // keep the script alive until then.
    scene_.set_input_feed(&script.script);
    while (scene_.world().time().clock < script.seconds && outcome_ == Outcome::None) {
        scene_.frame();
        simulated_ += MainScene::kFrameTime;
        PollLevel();
        if (StopNow()) return;
    }
    // Running out of script with a level undecided counts as a failure; if no level was ever
    // loaded, nothing is counted.
    if (outcome_ == Outcome::None && playing_ >= 0) {
        Trace("timeout", subject_);
        Summary(Outcome::Fail);
    }
}

}  // namespace plow
