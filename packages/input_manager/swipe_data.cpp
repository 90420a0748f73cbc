/*
 * Compares, hashes and prints swipe records, and connects two components to the swipe event while
 * they are enabled. The hash has to agree with operator==, so records that compare equal, even 0.0
 * against -0.0, hash equal. In each component a registered_ flag pairs one add with one remove.
 */
#include "packages/input_manager/swipe_data.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>

namespace game::input_manager {

const char* ToString(SwipeDirection d) {
    switch (d) {
        case SwipeDirection::Up:
            return "Up";
        case SwipeDirection::Down:
            return "Down";
        case SwipeDirection::Left:
            return "Left";
        case SwipeDirection::Right:
            return "Right";
    }
    return "Unknown";
}

bool operator==(const SwipeData& a, const SwipeData& b) {
    return a.StartPosition.x == b.StartPosition.x && a.StartPosition.y == b.StartPosition.y &&
           a.EndPosition.x == b.EndPosition.x && a.EndPosition.y == b.EndPosition.y &&
           a.SwipeDirection == b.SwipeDirection && a.AffectedObject.get() == b.AffectedObject.get();
}

std::uint32_t FloatHash(float value) {
    constexpr std::uint32_t kExponent = 0x7F800000u;
    // Subtracting 1 lets one test catch both cases: -0.0 (0x80000000) becomes 0x7FFFFFFF, whose
    // exponent bits are all ones, and the result is 0. Positive infinity (0x7F800000) becomes
    // 0x7F7FFFFF, fails the test and returns its own bits, the same value NaNs give.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // Both zeros (bits - 1 wraps to all ones) and all NaNs (exponent all ones) hash to their
    // exponent bits; unsigned arithmetic, so -0.0 does not overflow anything.
    if (((bits - 1u) & kExponent) == kExponent) return bits & kExponent;
    return bits;
}

// The shifts and multiplications make order count, so swapped coordinates or swapped ends usually
// hash differently. The object enters by its address, so the hash can change between runs and must
// not be stored.
std::uint32_t SwipeData::GetHashCode() const {
    std::uint32_t start = FloatHash(StartPosition.x) ^ (FloatHash(StartPosition.y) << 2);
    std::uint32_t end = FloatHash(EndPosition.x) ^ (FloatHash(EndPosition.y) << 2);
    std::uint32_t h = start * 397u;
    h = (h ^ end) * 397u;
    h = (h ^ static_cast<std::uint32_t>(SwipeDirection)) * 397u;
    const eng::GameObject* object = AffectedObject.get();
    std::uint32_t identity =
        object ? static_cast<std::uint32_t>(std::hash<const void*>{}(object)) : 0u;
    return h ^ identity;
}

namespace {
// "(x, y)" with two decimals and a dot, independent of the C locale.
std::string Position(eng::Vec2 p) {
    auto fixed = [](float v) {
        // Round half away from zero to hundredths, then print integers only.
        double scaled = std::round(static_cast<double>(v) * 100.0);
        // Checked before the integer cast below, which is undefined for NaN and infinity.
        if (!std::isfinite(scaled))
            return std::string(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"));
        // The sign is taken after rounding: -0.001 rounds to -0.0 and prints "0.00", while -1.256
        // becomes 126 hundredths and prints "-1.26".
        bool negative = scaled < 0;
        unsigned long long m = static_cast<unsigned long long>(std::fabs(scaled));
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "", m / 100,
                      m % 100);
        return std::string(buffer);
    };
    return "(" + fixed(p.x) + ", " + fixed(p.y) + ")";
}
}  // namespace

std::string SwipeData::ToString() const {
    std::string s = "Direction ";
    // Qualified because the member ToString hides the free function of that name.
    s += input_manager::ToString(SwipeDirection);
    s += " StartPosition " + Position(StartPosition);
    s += " EndPosition " + Position(EndPosition);
    s += " AffectedObject ";
    const eng::GameObject* object = AffectedObject.get();
    s += object ? object->name() : std::string("There is no affected object");
    return s;
}

void SwipeDataEventListener::on_enable() {
    // Without an Event nothing is registered. Event must stay the same channel until on_disable,
    // which removes the listener from the channel Event then points to.
    if (Event && !registered_) {
        Event->add_listener<&SwipeDataEventListener::OnEventRaised>(this);
        registered_ = true;
    }
}
void SwipeDataEventListener::on_disable() {
    if (Event && registered_) Event->remove_listener<&SwipeDataEventListener::OnEventRaised>(this);
    registered_ = false;
}

void SwipeDataVariableSetter::on_enable() {
    if (Event && !registered_) {
        Event->add_listener<&SwipeDataVariableSetter::OnEventRaised>(this);
        registered_ = true;
    }
}
void SwipeDataVariableSetter::on_disable() {
    if (Event && registered_) Event->remove_listener<&SwipeDataVariableSetter::OnEventRaised>(this);
    // Clearing the flag lets the next on_enable register again.
    registered_ = false;
}

}  // namespace game::input_manager
