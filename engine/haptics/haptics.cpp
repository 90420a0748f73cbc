/*
 * Turns the game's haptic calls into HapticRequest values and hands them to the backend. The play
 * and stop methods check and convert their arguments, then go through submit(), the one place that
 * looks at the switch and the backend pointer. Dropped requests are not kept for later.
 */
#include "engine/haptics/haptics.h"

#include <cmath>

namespace eng {

namespace {
float Clamp(float v, float hi) {
    // Comparisons with NaN are false, so the negated test catches it where v <= 0 would not.
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v < hi ? v : hi;
}
// None is the first value refused: 0 to 8 pass, 9 and -1 do not.
bool IsPattern(HapticPreset p) {
    const int v = static_cast<int>(p);
    return v >= 0 && v < static_cast<int>(HapticPreset::None);
}
}  // namespace

const char* to_string(HapticPreset p) {
    switch (p) {
        case HapticPreset::Selection:
            return "Selection";
        case HapticPreset::Success:
            return "Success";
        case HapticPreset::Warning:
            return "Warning";
        case HapticPreset::Failure:
            return "Failure";
        case HapticPreset::LightImpact:
            return "LightImpact";
        case HapticPreset::MediumImpact:
            return "MediumImpact";
        case HapticPreset::HeavyImpact:
            return "HeavyImpact";
        case HapticPreset::RigidImpact:
            return "RigidImpact";
        case HapticPreset::SoftImpact:
            return "SoftImpact";
        case HapticPreset::None:
            return "None";
    }
    return "Unknown";
}

// Rounds to nearest: 0.5 gives 32767.5 and so 32768.
std::uint16_t Haptics::to_strength(float unit) {
    return static_cast<std::uint16_t>(std::lround(Clamp(unit, 1.0f) * 65535.0f));
}

// Clamping first keeps the product within 30000, so the cast cannot overflow; 0.25 s gives 250.
std::uint32_t Haptics::to_milliseconds(float seconds) {
    return static_cast<std::uint32_t>(std::lround(Clamp(seconds, kMaxSeconds) * 1000.0f));
}

void Haptics::submit(const HapticRequest& r) {
    if (active_ && backend_) backend_->submit(r);
}

void Haptics::play(HapticPreset preset) {
    if (!IsPattern(preset)) return;
    submit({HapticRequest::Kind::Preset, preset, 0, 0, 0});
}

void Haptics::play_continuous(float intensity, float sharpness, float seconds,
                              HapticPreset fallback) {
    // A bad fallback does not cancel the vibration; it only leaves it without a fallback.
    if (!IsPattern(fallback)) fallback = HapticPreset::None;
    submit({HapticRequest::Kind::Continuous, fallback, to_strength(intensity),
            to_strength(sharpness), to_milliseconds(seconds)});
}

void Haptics::stop_continuous() {
    submit({HapticRequest::Kind::StopContinuous});
}

}  // namespace eng
