#pragma once
// GameFeedback: the game's events turned into sounds and haptics through the kit's
// AudioBehaviour and VibrationBehaviour. It turns what it hears into moments of play: the robot's
// charges (a launch, a battery), its stop, the level's completion (the barrier lifts), the win and
// the fail, and the button channel; each frame it follows the running level for what has no
// notification (slots turning clean, cars setting off); bounces come from a relay it puts on the
// robot. At each moment it plays the cues registered for it, in the order they were registered.
//
// A cue is one entry (CueEntry): its name, its sound, how it is felt and the moment it plays at.
// The game's cues are the table in game_cues.cpp; the main scene registers them.
#include <span>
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

// The moments of play a cue can be tied to.
enum class Moment {
    Launch,     // a throw spent a charge
    Recharge,   // a battery gave a charge back
    Stop,       // the robot came to rest
    Bounce,     // the robot hit something hard enough to hear (at most once per kBounceGap)
    SlotClean,  // a bay turned clean
    Barrier,    // the level completed: the barrier lifts
    CarSetOff,  // a car set off for its bay (once per car)
    Win,
    Lose,
    Button,  // any button clicked
};

struct CueEntry {
    const char* name;   // "launch": what traces and tests call it
    const char* sound;  // its clips in the content's sound bank (game::sound::...)
    const char* asset;  // its SoundSet's name in the asset database
    // False: the looping source's own clip; it starts silent and its level follows the slide
    // (louder when fast, only while the plough cuts snow) until the robot stops or the level ends.
    bool oneShot;
    float volume;
    eng::HapticPreset felt;  // None: not felt
    Moment when;
};

// The game's cues, in the order each moment plays them (game_cues.cpp).
std::span<const CueEntry> GameCues();

class GameFeedback : public eng::Behaviour {
  public:
    static constexpr float kBounceSpeed = 1.5f;      // impact speed (units/s) that is heard
    static constexpr float kHardBounceSpeed = 8.0f;  // and one that is felt as rigid
    static constexpr float kBounceGap = 0.08f;       // real seconds between two bounce sounds
    static constexpr float kScrapeFullSpeed = 8.0f;  // units/s at which the scrape is at full level

    eng::Ref<game::AudioBehaviour> effects;  // one-shots
    eng::Ref<game::AudioBehaviour> scrape;   // the scrape loop's own source
    eng::Ref<game::VibrationBehaviour> vibration;
    eng::Channel<>* OnLevelWin = nullptr;
    eng::Channel<>* OnLevelFail = nullptr;
    eng::Channel<>* OnButtonClick = nullptr;
    // Raised with the cue's name for each sound that did start (not while sound is off).
    eng::Delegate<const char*>* soundPlayed = nullptr;
    // The running level's controller as the level publishes it; followed every frame.
    const game::LevelControllerVariable* runningLevel = nullptr;

    // Plays `cue` (its sound from `sound`, null: silent) at its moment from now on.
    void Register(const CueEntry& cue, const game::SoundSet* sound);
    // Plays every cue registered for `moment`.
    void At(Moment moment);
    void Bounce(const eng::Collision& collision);

    void on_create() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    void OnCharge(int left, bool recharge);
    void OnStop();
    void OnComplete() { At(Moment::Barrier); }
    void OnWin();
    void OnFail();
    void OnButton() { At(Moment::Button); }
    void Follow(game::LevelController& level);
    void StopScrape();
    struct Registered {
        const CueEntry* cue;
        const game::SoundSet* sound;
    };
    void Play(const Registered& cue);

    std::vector<Registered> cues_;
    const game::SoundSet* loop_ = nullptr;  // the looping cue playing last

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
