#pragma once
// The services behind the game's sound, haptics and publisher hooks, owned by the main scene and
// registered in its world. Desktops vibrate nothing: the haptics go to a recorder, which keeps the
// requests of headless scenes (tests read them) and passes every request on to --trace. The audio
// is silent until a device is handed to `audio` (the window does that).
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/haptics/haptics.h"
#include "engine/sdk/install_attribution.h"
#include "engine/sdk/progression_analytics.h"
#include "engine/shared/delegate.h"

namespace plow {

struct FeedbackServices {
    eng::AudioSystem audio;
    eng::RecordingHaptics recorder;
    eng::Haptics haptics;
    std::unique_ptr<eng::ProgressionAnalytics> analytics;
    std::unique_ptr<eng::InstallAttribution> attribution;
    // Each sound the game's events start, by cue name ("launch", "win", ...): for the trace.
    eng::Delegate<const char*> soundPlayed;
};

}  // namespace plow
