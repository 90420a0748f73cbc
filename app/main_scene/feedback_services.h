#pragma once
// The services behind the game's sound, haptics and publisher hooks, owned by the main scene and
// registered in its world. Headless scenes record every haptic request (tests and --trace read
// them); with a window the haptics go to the desktop's backend, which vibrates nothing. The
// audio is silent until a device is handed to `audio` (the window does that).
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
    eng::NullHaptics desktop;
    eng::Haptics haptics;
    std::unique_ptr<eng::ProgressionAnalytics> analytics;
    std::unique_ptr<eng::InstallAttribution> attribution;
    // Each sound the game's events start, by cue name ("launch", "win", ...): for the trace.
    eng::Delegate<const char*> soundPlayed;
};

}  // namespace plow
