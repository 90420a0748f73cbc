// The main scene's sound, haptics and publisher hooks: their services, the objects that play
// them, and their connections to the game's channels.
#include <cstdlib>

#include "app/main_scene/feedback_services.h"
#include "app/main_scene/game_feedback.h"
#include "app/main_scene/main_scene.h"
#include "engine/core/log.h"
#include "engine/scene/object_template.h"
#include "engine/scene/scene.h"
#include "integrations/publisher/orvane_attribution.h"
#include "integrations/publisher/zembra_adapter.h"

namespace plow {

using eng::Channel;
using eng::GameObject;
using eng::Variable;

void MainScene::CreateFeedback(const MainSceneOptions& options) {
    feedback_ = std::make_unique<FeedbackServices>();
    FeedbackServices& f = *feedback_;
    f.audio.attach_to(world_);
    // Nothing vibrates here; requests are kept for tests in headless scenes, and passed on to a
    // trace in every scene.
    f.recorder.keep = options.headless;
    f.haptics.set_backend(&f.recorder);
    world_.services().set(&f.haptics);

    // The player's switches: the pause menu loads them from the stored "audioON" and
    // "vibrationON", toggles and saves them; here they are only read.
    auto* audioOn = db_.get_or_create<Variable<bool>>("AudioStatus", true);
    auto* vibrationOn = db_.get_or_create<Variable<bool>>("VibrationStatus", true);
    // The event system raises this for every button click.
    Channel<>* button = db_.get_or_create<Channel<>>("OnButtonClick");

    // Built as a template so every field is in place before the creation hooks register.
    eng::ObjectTemplate feedbackObject{
        "Feedback", [&](GameObject& root) {
            auto& effectsSource = root.add_component<eng::AudioSource>();
            auto& effects = root.add_component<game::AudioBehaviour>();
            effects.audioStatus = audioOn;
            effects.audioSource = &effectsSource;
            auto& scrapeSource = root.add_component<eng::AudioSource>();
            scrapeSource.loop = true;
            auto& scrape = root.add_component<game::AudioBehaviour>();
            scrape.audioStatus = audioOn;
            scrape.audioSource = &scrapeSource;
            auto& vibration = root.add_component<game::VibrationBehaviour>();
            vibration.vibrationStatus = vibrationOn;

            auto& feedback = root.add_component<GameFeedback>();
            feedback.effects = &effects;
            feedback.scrape = &scrape;
            feedback.vibration = &vibration;
            // The game's cues; one whose sound cannot be made is still felt.
            for (const CueEntry& c : GameCues()) {
                auto set = game::MakeSoundSet(
                    db_, {c.asset, content_.sounds.clips(c.sound), c.oneShot, c.volume});
                if (!set) eng::log::error(set.error().message());
                feedback.Register(c, set ? set.value() : nullptr);
            }
            feedback.OnLevelWin = levelWin_;
            feedback.OnLevelFail = levelFail_;
            feedback.OnButtonClick = button;
            feedback.soundPlayed = &f.soundPlayed;
            feedback.runningLevel = levelController_;
        }};
    world_.scene().instantiate(feedbackObject);
}

// Level progression reporting and install attribution. Registered before Wire(), so the
// completion report is made before the next-level request moves the level number on.
void MainScene::CreateReporting(const MainSceneOptions& options) {
    FeedbackServices& f = *feedback_;
    f.analytics = std::make_unique<eng::ProgressionAnalytics>(options.dataDir);
    f.attribution = std::make_unique<eng::InstallAttribution>(
        options.dataDir,
        eng::LoadAttributionSettings(options.dataDir,
                                     std::getenv(eng::AttributionSettings::kEnvironmentVariable)));
    world_.services().set(f.analytics.get());
    world_.services().set(f.attribution.get());

    GameObject& object = world_.scene().create("PublisherHooks");
    auto& zembra = object.add_component<game::ZembraAdapter>();
    // The level number the player sees: 1 on the first level.
    zembra.CurrentLevel = levelsPlayed_;
    object.add_component<game::OrvaneAttribution>();

    game::ZembraAdapter* z = &zembra;
    db_.get_or_create<Channel<>>("TrackLevelProgressionStarted")
        ->add_listener(this, "Zembra_LevelStart", [z] { z->Zembra_LevelStart(); });
    db_.get_or_create<Channel<>>("TrackLevelProgressionFail")
        ->add_listener(this, "Zembra_LevelFail", [z] { z->Zembra_LevelFail(); });
    levelWin_->add_listener(this, "Zembra_LevelComplete", [z] { z->Zembra_LevelComplete(); });
}

}  // namespace plow
