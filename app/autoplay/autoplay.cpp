#include "app/autoplay/autoplay.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/text_file.h"

namespace plow {

namespace {
// The joystick reads a drag of its radius (100 pixels) as full power.
constexpr float kJoystickRadius = 100.0f;
const eng::Vec2 kDragStart{270.0f, 300.0f};
}  // namespace

void AddSolution(eng::ScriptedInput& script, const std::vector<ThrowData>& throws, float offset) {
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

namespace {

eng::Result<TouchScript> ReadTouchScript(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) return eng::Error{path, "", "expected an object"};
    TouchScript out;
    if (!j.contains("seconds") || !j["seconds"].is_number() ||
        !std::isfinite(j["seconds"].get<double>()) || j["seconds"].get<double>() <= 0 ||
        j["seconds"].get<double>() > 86400)
        return eng::Error{path, "/seconds", "expected a number of seconds in (0, 86400]"};
    out.seconds = static_cast<float>(j["seconds"].get<double>());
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
        // Checked as doubles: a value beyond float's range must not be converted.
        const double time = t["t"].get<double>(), x = t["x"].get<double>(),
                     y = t["y"].get<double>();
        if (time < 0 || time > 86400)
            return eng::Error{path, p + "/t", "expected a time in [0, 86400]"};
        if (x < 0 || x > kScreenWidth || y < 0 || y > kScreenHeight)
            return eng::Error{path, p, "expected x in [0, 540] and y in [0, 960]"};
        if (!t.contains("phase") || !t["phase"].is_string())
            return eng::Error{path, p + "/phase",
                              "expected began, moved, stationary, ended or cancelled"};
        const std::string phase = t["phase"].get<std::string>();
        const float at = static_cast<float>(time);
        const eng::Vec2 point{static_cast<float>(x), static_cast<float>(y)};
        if (phase == "began")
            out.script.down(at, point);
        else if (phase == "moved" || phase == "stationary")
            out.script.move(at, point);
        else if (phase == "ended")
            out.script.up(at, point);
        else if (phase == "cancelled")
            out.script.cancel(at, point);
        else
            return eng::Error{path, p + "/phase",
                              "expected began, moved, stationary, ended or cancelled"};
    }
    return out;
}

}  // namespace

eng::Result<TouchScript> ParseTouchScript(const std::string& text, const std::string& path) {
    // The non-throwing parse (a number beyond a double is a discarded value too); the net
    // below keeps anything else, such as running out of memory, from ending the game.
    try {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) return eng::Error{path, "", "not valid JSON"};
        return ReadTouchScript(j, path);
    } catch (const std::exception& e) {
        return eng::Error{path, "", std::string("cannot be read as touches (") + e.what() + ")"};
    }
}

eng::Result<TouchScript> LoadTouchScript(const std::string& path) {
    auto text = eng::read_regular_file(path);
    if (!text) return text.error();
    return ParseTouchScript(text.value(), path);
}

}  // namespace plow
