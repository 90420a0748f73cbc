#pragma once
// GameFeedback: the game's events turned into sounds and haptics through the kit's
// AudioBehaviour and VibrationBehaviour. It listens to the robot's charges (launch, battery), its
// stop, the level's completion (the barrier lifts), the win and the fail, and the button channel;
// each frame it follows the running level for what has no notification: the scrape while the
// robot slides (a loop whose level follows the speed), slots turning clean and cars setting off.
// Bounces come from a relay it puts on the robot.
#include <array>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "game/flow/level_controller.h"
#include "packages/ui/feedback/audio_behaviour.h"
#include "packages/ui/feedback/sound_set.h"
#include "packages/ui/feedback/vibration_behaviour.h"

namespace game {
class ShovelBot;
}  // namespace game

namespace plow {

enum class Cue { Launch, Scrape, Bounce, Battery, SlotClean, Barrier, Car, Win, Lose, Button };
inline constexpr int kCueCount = 10;
// "launch", "scrape", ..., "button".
const char* CueName(Cue cue);

class GameFeedback : public eng::Behaviour {
  public:
    static constexpr float kBounceSpeed = 1.5f;      // impact speed (units/s) that is heard
    static constexpr float kHardBounceSpeed = 8.0f;  // and one that is felt as rigid
    static constexpr float kBounceGap = 0.08f;       // real seconds between two bounce sounds
    static constexpr float kScrapeFullSpeed = 8.0f;  // units/s at which the scrape is at full level

    eng::Ref<game::AudioBehaviour> effects;  // one-shots
    eng::Ref<game::AudioBehaviour> scrape;   // the scrape loop's own source
    eng::Ref<game::VibrationBehaviour> vibration;
    std::array<const game::SoundSet*, kCueCount> sounds{};
    eng::Channel<>* OnLevelWin = nullptr;
    eng::Channel<>* OnLevelFail = nullptr;
    eng::Channel<>* OnButtonClick = nullptr;
    // Raised with the cue's name for each sound that did start (not while sound is off).
    eng::Delegate<const char*>* soundPlayed = nullptr;
    // The running level's controller as the level publishes it; followed every frame.
    const game::LevelControllerVariable* runningLevel = nullptr;

    void Play(Cue cue);
    void Bounce(const eng::Collision& collision);

    void on_create() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    void OnCharge(int left, bool recharge);
    void OnStop();
    void OnComplete() { Play(Cue::Barrier); }
    void OnWin();
    void OnFail();
    void OnButton() { Play(Cue::Button); }
    void Follow(game::LevelController& level);
    void StopScrape();
    void PlaySound(game::AudioBehaviour* player, Cue cue);

    eng::Ref<game::LevelController> level_;
    std::vector<bool> cleaned_, driving_;
    float lastBounce_ = -1.0f;
    float scrapeLevel_ = 0.0f;  // 0 over bare ground .. 1 while cutting snow
    bool registered_ = false;
};

// Put on the robot: hands its collisions to the feedback.
class BounceRelay : public eng::Behaviour {
  public:
    eng::Ref<GameFeedback> feedback;
    void on_collision_enter(const eng::Collision& c) override {
        if (GameFeedback* f = feedback.get()) f->Bounce(c);
    }
};

}  // namespace plow
