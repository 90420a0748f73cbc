#include "app/autoplay/autoplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plow {

namespace {
// The joystick reads a drag of its radius (100 pixels) as full power.
constexpr float kJoystickRadius = 100.0f;
const eng::Vec2 kDragStart{270.0f, 300.0f};
}  // namespace

void AddSolution(eng::ScriptedInput& script, const std::vector<ThrowData>& throws, double offset) {
    for (const ThrowData& t : throws)
        script.drag(offset + t.at, t.from, t.to, t.duration, 10, 0.05f);
}

ThrowData MakeThrow(float at, float angleDegrees, float power) {
    const float a = angleDegrees * eng::kDeg2Rad;
    ThrowData t;
    t.at = at;
    t.from = kDragStart;
    // A little past the edge at full power, so that full power is not lost to rounding.
    const float reach = kJoystickRadius * (power >= 1.0f ? 1.05f : power);
    // Rounded as the level file stores it, so a stored solution plays exactly as it was found.
    auto r = [](double v) { return static_cast<float>(std::round(v * 1000.0) / 1000.0); };
    t.to = {r(kDragStart.x + std::cos(a) * reach), r(kDragStart.y + std::sin(a) * reach)};
    t.duration = 0.3f;
    return t;
}

ThrowData NudgeThrow(ThrowData t, float degrees, float powerScale) {
    const eng::Vec2 d = t.to - t.from;
    const float a = degrees * eng::kDeg2Rad;
    eng::Vec2 r(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    const float length = glm::length(r);
    if (length > 0.0f) r *= std::min(length, kJoystickRadius) * powerScale / length;
    t.to = t.from + r;
    return t;
}

std::vector<std::vector<ThrowData>> OneThrowNudges(const std::vector<ThrowData>& throws) {
    std::vector<std::vector<ThrowData>> out;
    for (std::size_t i = 0; i < throws.size(); ++i)
        for (auto [aim, power] :
             {std::pair{kNudgeDegrees, 1.0f}, std::pair{-kNudgeDegrees, 1.0f},
              std::pair{0.0f, 1.0f + kNudgePower}, std::pair{0.0f, 1.0f - kNudgePower}}) {
            std::vector<ThrowData> t = throws;
            t[i] = NudgeThrow(t[i], aim, power);
            out.push_back(std::move(t));
        }
    return out;
}

ThrowData ThrowAlong(float at, double dx, double dy, float power) {
    ThrowData t;
    t.at = at;
    t.from = kDragStart;
    const double reach = kJoystickRadius * (power >= 1.0f ? 1.05 : static_cast<double>(power));
    auto r = [](double v) { return static_cast<float>(std::round(v * 1000.0) / 1000.0); };
    t.to = {r(kDragStart.x + dx * reach), r(kDragStart.y + dy * reach)};
    return t;
}

}  // namespace plow
