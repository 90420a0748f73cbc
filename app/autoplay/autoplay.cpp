#include "app/autoplay/autoplay.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

eng::Result<TouchScript> LoadTouchScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return eng::Error{path, "", "cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) return eng::Error{path, "", "not valid JSON"};
    if (!j.is_object()) return eng::Error{path, "", "expected an object"};
    TouchScript out;
    if (!j.contains("seconds") || !j["seconds"].is_number() ||
        !std::isfinite(j["seconds"].get<double>()) || j["seconds"].get<double>() <= 0 ||
        j["seconds"].get<double>() > 86400)
        return eng::Error{path, "/seconds", "expected a number of seconds in (0, 86400]"};
    out.seconds = j["seconds"].get<float>();
    if (!j.contains("touches") || !j["touches"].is_array())
        return eng::Error{path, "/touches", "expected an array of touches"};
    const nlohmann::json& list = j["touches"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = "/touches/" + std::to_string(i);
        const nlohmann::json& t = list[i];
        if (!t.is_object()) return eng::Error{path, p, "expected an object"};
        for (const char* k : {"t", "x", "y"})
            if (!t.contains(k) || !t[k].is_number() || !std::isfinite(t[k].get<double>()))
                return eng::Error{path, p + "/" + k, "expected a number"};
        const float time = t["t"].get<float>(), x = t["x"].get<float>(), y = t["y"].get<float>();
        if (time < 0) return eng::Error{path, p + "/t", "expected a time of 0 or more"};
        if (x < 0 || x > kScreenWidth || y < 0 || y > kScreenHeight)
            return eng::Error{path, p, "expected x in [0, 540] and y in [0, 960]"};
        if (!t.contains("phase") || !t["phase"].is_string())
            return eng::Error{path, p + "/phase",
                              "expected began, moved, stationary, ended or cancelled"};
        const std::string phase = t["phase"].get<std::string>();
        if (phase == "began")
            out.script.down(time, {x, y});
        else if (phase == "moved" || phase == "stationary")
            out.script.move(time, {x, y});
        else if (phase == "ended")
            out.script.up(time, {x, y});
        else if (phase == "cancelled")
            out.script.cancel(time, {x, y});
        else
            return eng::Error{path, p + "/phase",
                              "expected began, moved, stationary, ended or cancelled"};
    }
    return out;
}

}  // namespace plow
