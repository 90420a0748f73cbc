/*
 * Listens to the robot, the level and the interface, and turns each event into a Moment; At then
 * looks up the registered cues and Play sends their sound and haptic out. What raises no event is
 * found by polling: on_frame notices a change of level and takes a snapshot of it, and Follow
 * compares later frames with that snapshot. The scrape loop outlasts its moment, so Follow sets
 * its volume every frame and the stop, win, fail and level-change paths end it.
 */
#include "app/main_scene/game_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/world/world.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"

namespace plow {

using eng::HapticPreset;

void GameFeedback::on_create() {
    game::ShovelBot::OnChargeChanged().add<&GameFeedback::OnCharge>(this);
    game::ShovelBot::OnShovelBotStop().add<&GameFeedback::OnStop>(this);
    game::LevelController::OnCompleteLevel().add<&GameFeedback::OnComplete>(this);
    // The channels must be set before creation: a null one is skipped here and not looked at again
    // until removal.
    if (OnLevelWin) OnLevelWin->add_listener<&GameFeedback::OnWin>(this);
    if (OnLevelFail) OnLevelFail->add_listener<&GameFeedback::OnFail>(this);
    if (OnButtonClick) OnButtonClick->add_listener<&GameFeedback::OnButton>(this);
    registered_ = true;
}

void GameFeedback::on_destroy() {
    // Makes this a no-op when on_create never ran or the listeners are already gone.
    if (!registered_) return;
    registered_ = false;
    game::ShovelBot::OnChargeChanged().remove<&GameFeedback::OnCharge>(this);
    game::ShovelBot::OnShovelBotStop().remove<&GameFeedback::OnStop>(this);
    game::LevelController::OnCompleteLevel().remove<&GameFeedback::OnComplete>(this);
    if (OnLevelWin) OnLevelWin->remove_listener<&GameFeedback::OnWin>(this);
    if (OnLevelFail) OnLevelFail->remove_listener<&GameFeedback::OnFail>(this);
    if (OnButtonClick) OnButtonClick->remove_listener<&GameFeedback::OnButton>(this);
}

// Keeps the addresses, not copies, so the cue and its sound must outlive this component.
void GameFeedback::Register(const CueEntry& cue, const game::SoundSet* sound) {
    cues_.push_back({&cue, sound});
}

void GameFeedback::At(Moment moment) {
    for (const Registered& r : cues_)
        if (r.cue->when == moment) Play(r);
}

void GameFeedback::Play(const Registered& r) {
    const CueEntry& cue = *r.cue;
    if (game::AudioBehaviour* player = cue.oneShot ? effects.get() : scrape.get()) {
        eng::AudioSystem* audio = world().services().get<eng::AudioSystem>();
        // The mixer's count of started sounds tells whether PlaySound really started one: only a
        // rise, say from 4 to 5, raises soundPlayed.
        const std::uint64_t before = audio ? audio->mixer().started() : 0;
        player->PlaySound(r.sound);
        if (soundPlayed && audio && audio->mixer().started() > before) soundPlayed->raise(cue.name);
    }
    if (!cue.oneShot) {
        // The loop starts silent and rises as the plough meets snow.
        loop_ = r.sound;
        scrapeLevel_ = 0.0f;
        if (game::AudioBehaviour* s = scrape.get())
            if (eng::AudioSource* source = s->audioSource.get()) source->set_volume(0.0f);
    }
    if (game::VibrationBehaviour* v = vibration.get(); v && cue.felt != HapticPreset::None)
        v->StartVibration(cue.felt);
}

void GameFeedback::OnCharge(int, bool recharge) {
    At(recharge ? Moment::Recharge : Moment::Launch);
}

void GameFeedback::OnStop() {
    // Stopped before the moment is played, so a looping cue tied to that moment would not be cut
    // off as it starts.
    StopScrape();
    At(Moment::Stop);
}

void GameFeedback::OnWin() {
    StopScrape();
    At(Moment::Win);
}

void GameFeedback::OnFail() {
    StopScrape();
    At(Moment::Lose);
}

void GameFeedback::StopScrape() {
    if (game::AudioBehaviour* s = scrape.get())
        if (eng::AudioSource* source = s->audioSource.get()) source->Stop();
}

void GameFeedback::Bounce(const eng::Collision& c) {
    // Only the speed along the normal counts, whichever way the normal points: a velocity of (6,
    // 0, 1) against (0, 0, 1) gives 1, under kBounceSpeed, so a glancing slide stays silent.
    const float impact = std::fabs(glm::dot(c.relative_velocity, c.normal));
    const float now = world().time().unscaled_time;
    // A negative lastBounce_ means no bounce yet. A dropped hit does not restart the gap: of hits
    // at 1.00, 1.05 and 1.09 s, the first and third are heard.
    if (impact < kBounceSpeed || (lastBounce_ >= 0 && now - lastBounce_ < kBounceGap)) return;
    lastBounce_ = now;
    At(Moment::Bounce);
    // Felt by how hard it was.
    if (game::VibrationBehaviour* v = vibration.get())
        v->StartVibration(impact >= kHardBounceSpeed ? HapticPreset::RigidImpact
                                                     : HapticPreset::LightImpact);
}

void GameFeedback::on_frame() {
    game::LevelController* level = runningLevel ? runningLevel->get().get() : nullptr;
    if (level != level_.get()) {
        // A new level: what is already clean or driving there is no news.
        level_ = level;
        StopScrape();
        cleaned_.clear();
        driving_.clear();
        if (level) {
            for (auto& s : level->ParkingSlots) cleaned_.push_back(s && s->isCleaned);
            for (auto& v : level->Vehicles) driving_.push_back(v && v->beginMove);
        }
    }
    if (level) Follow(*level);
}

void GameFeedback::Follow(game::LevelController& level) {
    // The snapshot's size bounds the loop as well, so a slot added after the level was first seen
    // is not followed.
    for (std::size_t i = 0; i < level.ParkingSlots.size() && i < cleaned_.size(); ++i) {
        const game::ParkingSlot* s = level.ParkingSlots[i].get();
        const bool clean = s && s->isCleaned;
        if (clean && !cleaned_[i]) At(Moment::SlotClean);
        // Stored both ways, unlike driving_, which stays set: a slot that gets dirty and clean
        // again is announced again.
        cleaned_[i] = clean;
    }
    for (std::size_t i = 0; i < level.Vehicles.size() && i < driving_.size(); ++i) {
        const game::Vehicle* v = level.Vehicles[i].get();
        // Heard once per car: it stops between its two legs.
        if (v && v->beginMove && !driving_[i]) {
            At(Moment::CarSetOff);
            driving_[i] = true;
        }
    }

    game::ShovelBot* bot = level.ShovelBot.get();
    // Checked each frame because the level's robot may be absent at first or replaced; the lookup
    // keeps it to one relay per robot.
    if (bot && !bot->game_object().get_component<BounceRelay>())
        bot->game_object().add_component<BounceRelay>().feedback = this;

    // The scrape follows the slide: louder when fast, hushed while the game is paused, and stopped
    // as soon as sound is switched off.
    game::AudioBehaviour* s = scrape.get();
    eng::AudioSource* source = s ? s->audioSource.get() : nullptr;
    if (!source || !source->isPlaying()) return;
    const game::SoundSet* set = loop_;
    if (!s->audioStatus || !s->audioStatus->get() || !set) {
        source->Stop();
        return;
    }
    const eng::Rigidbody* rb = bot ? bot->rb.get() : nullptr;
    // A paused game counts as speed 0, which mutes the loop without stopping it, so it is heard
    // again when time runs.
    const float speed = rb && world().time().time_scale > 0.0f ? glm::length(rb->velocity()) : 0.0f;
    // Heard while the plough cuts snow, not over bare asphalt; eased in and out over about a
    // tenth of a second so entering and leaving the snow does not click.
    const float target = bot && bot->IsPloughing() ? 1.0f : 0.0f;
    // At 60 frames a second each frame closes 0.2 of the remaining gap: 0, 0.2, 0.36. The cap at 1
    // keeps a frame longer than 1/12 s from overshooting the target.
    scrapeLevel_ += (target - scrapeLevel_) * std::min(1.0f, world().time().unscaled_delta * 12.0f);
    // With a set volume of 0.45, a level of 1 and a speed of 4, this gives 0.45 * 1 * 0.5 = 0.225;
    // above kScrapeFullSpeed it grows no louder.
    source->set_volume(set->volume * scrapeLevel_ *
                       std::clamp(speed / kScrapeFullSpeed, 0.0f, 1.0f));
}

}  // namespace plow
