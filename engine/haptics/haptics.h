#pragma once
// Haptics: preset patterns and a continuous vibration, played through a backend, behind a global
// switch. Main thread only.
//
// Backends take integer strengths and milliseconds; every float the game passes (intensity,
// sharpness, seconds) is made finite and clamped here, before any conversion: NaN counts as 0,
// intensity and sharpness lie in 0..1, a continuous vibration lasts 0..30 s.
//
// Desktops vibrate nothing (there is no gamepad rumble): they, tests and headless runs use
// RecordingHaptics, which keeps the latest requests (or none) and can pass each on (the trace).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace eng {

// The patterns a haptics backend offers. The values are stored by scene bindings: keep them.
enum class HapticPreset : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,  // no pattern (as a fallback: none)
};

// "HeavyImpact" and so on; "Unknown" for a value outside the enumeration.
const char* to_string(HapticPreset p);

struct HapticRequest {
    enum class Kind : std::uint8_t { Preset, Continuous, StopContinuous };
    Kind kind = Kind::Preset;
    HapticPreset preset = HapticPreset::None;  // Preset: the pattern; Continuous: the fallback
    std::uint16_t intensity = 0;               // Continuous: 0..65535 for 0..1
    std::uint16_t sharpness = 0;               // Continuous: 0..65535 for 0..1
    std::uint32_t durationMs = 0;              // Continuous: 0..30000
    bool operator==(const HapticRequest&) const = default;
};

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void submit(const HapticRequest& request) = 0;
};

// Keeps the latest kWindow requests (older ones drop off the front), so a session of any length
// holds a bounded amount; a trace that wants every request takes them from onRequest.
class RecordingHaptics : public HapticsBackend {
  public:
    static constexpr std::size_t kWindow = 256;
    std::deque<HapticRequest> requests;
    bool keep = true;                                     // false: only pass requests on
    std::function<void(const HapticRequest&)> onRequest;  // optional
    void submit(const HapticRequest& r) override {
        if (keep) {
            if (requests.size() >= kWindow) requests.pop_front();
            requests.push_back(r);
        }
        if (onRequest) onRequest(r);
    }
};

class Haptics {
  public:
    static constexpr float kMaxSeconds = 30.0f;

    explicit Haptics(HapticsBackend* backend = nullptr) : backend_(backend) {}
    void set_backend(HapticsBackend* backend) { backend_ = backend; }
    HapticsBackend* backend() const { return backend_; }

    // The global switch; while off every request is dropped. On by default.
    void set_active(bool on) { active_ = on; }
    bool active() const { return active_; }

    // Plays a preset; None and values outside the enumeration play nothing.
    void play(HapticPreset preset);
    void play_continuous(float intensity, float sharpness, float seconds,
                         HapticPreset fallback = HapticPreset::None);
    void stop_continuous();

    // The conversions, exposed for the backends' tests.
    static std::uint16_t to_strength(float unit);
    static std::uint32_t to_milliseconds(float seconds);

  private:
    void submit(const HapticRequest& r);
    HapticsBackend* backend_;
    bool active_ = true;
};

}  // namespace eng
