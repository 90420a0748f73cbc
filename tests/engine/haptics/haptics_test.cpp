// The haptics service: conversions clamp before converting, the global switch drops requests, and
// only real patterns reach the backend.
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace eng {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each row pairs an input with the exact integer expected. Out-of-range floats must be clamped
// first, because in C++ casting a NaN, an infinity or an oversized float to an unsigned integer is
// undefined.
TEST(Haptics, StrengthsAndDurationsAreClampedBeforeConversion) {
    // The range 0 to 1 maps onto 0 to 65535 with rounding: 0.5 gives 32767.5, which must come out
    // as 32768, so truncating would fail here.
    const std::pair<float, std::uint16_t> strengths[] = {
        {kNaN, 0},     {-1.0f, 0},    {0.0f, 0},     {0.5f, 32768},
        {1.0f, 65535}, {7.0f, 65535}, {kInf, 65535}, {-kInf, 0}};
    for (auto [in, out] : strengths) EXPECT_EQ(Haptics::to_strength(in), out) << in;
    // Seconds become milliseconds with a ceiling of 30 seconds, so 45 and infinity both give
    // 30000, while a NaN gives 0.
    const std::pair<float, std::uint32_t> durations[] = {
        {kNaN, 0}, {-2.0f, 0}, {1.5f, 1500}, {30.0f, 30000}, {45.0f, 30000}, {kInf, 30000}};
    for (auto [in, out] : durations) EXPECT_EQ(Haptics::to_milliseconds(in), out) << in;

    RecordingHaptics rec;
    Haptics h(&rec);
    // The same clamps apply on the way to the backend: 2.0 becomes 65535, the NaN 0, 99 seconds
    // 30000, and the out-of-range preset None. The request is still sent.
    h.play_continuous(2.0f, kNaN, 99.0f, static_cast<HapticPreset>(-3));
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0], (HapticRequest{HapticRequest::Kind::Continuous, HapticPreset::None,
                                              65535, 0, 30000}));
}

TEST(Haptics, TheGlobalSwitchAndNonPatternsDropRequests) {
    RecordingHaptics rec;
    int passedOn = 0;
    rec.onRequest = [&](const HapticRequest&) { ++passedOn; };
    Haptics h(&rec);
    EXPECT_TRUE(h.active());
    h.play(HapticPreset::HeavyImpact);
    h.play(HapticPreset::None);
    h.play(static_cast<HapticPreset>(42));
    // From here the switch blocks presets and continuous requests alike, so the single HeavyImpact
    // from before stays the only entry.
    h.set_active(false);
    h.play(HapticPreset::Selection);
    h.play_continuous(0.5f, 0.5f, 1.0f);
    h.stop_continuous();
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].preset, HapticPreset::HeavyImpact);
    EXPECT_EQ(passedOn, 1);

    Haptics none;  // no backend: nothing, and nothing fails
    none.play(HapticPreset::Success);
}

TEST(Haptics, PresetNames) {
    const char* names[] = {"Selection",   "Success",      "Warning",     "Failure",
                           "LightImpact", "MediumImpact", "HeavyImpact", "RigidImpact",
                           "SoftImpact",  "None"};
    // The enumerators' numeric order is fixed by this table; 10 is the first value past the end.
    for (int i = 0; i < 10; ++i) EXPECT_STREQ(to_string(static_cast<HapticPreset>(i)), names[i]);
    EXPECT_STREQ(to_string(static_cast<HapticPreset>(10)), "Unknown");
}

TEST(Haptics, TheRecorderKeepsABoundedWindowAndPassesEveryRequestOn) {
    RecordingHaptics rec;
    int passedOn = 0;
    rec.onRequest = [&](const HapticRequest&) { ++passedOn; };
    Haptics h(&rec);
    // More than three windows' worth of requests overflows the recorder. The last one differs from
    // the rest, so finding it at the back shows that older entries are the ones dropped.
    const int n = static_cast<int>(RecordingHaptics::kWindow) * 3 + 5;
    for (int i = 0; i < n; ++i)
        h.play(i + 1 == n ? HapticPreset::Failure : HapticPreset::Selection);
    EXPECT_EQ(passedOn, n);
    EXPECT_EQ(rec.requests.size(), RecordingHaptics::kWindow);
    EXPECT_EQ(rec.requests.back().preset, HapticPreset::Failure);
}

}  // namespace
}  // namespace eng
