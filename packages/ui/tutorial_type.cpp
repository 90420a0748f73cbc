/*
 * Parses the animation into a temporary and moves it into the target only after every check has
 * passed, so a failed load leaves the old animation and its index intact. Playback then steps one
 * shared index through the frames, converting each stored count to seconds. Loading resets that
 * index, so the next request yields the first frame.
 */
#include "packages/ui/tutorial_type.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace game {

bool TutorialType::GetSprite(eng::SpritePtr& sprite, float& time, std::string& _text) {
    if (sprites.empty()) return false;
    ++index;
    // Covers the wrap and a negative index alike: with 3 sprites, 2 advances to 3 and becomes 0.
    if (index > static_cast<int>(sprites.size()) - 1 || index < 0) index = 0;
    const auto i = static_cast<std::size_t>(index);
    // Tested before an output is written, so the caller keeps its old values, though index has
    // already moved.
    if (i >= times.size()) return false;
    sprite = sprites[i];
    // A count of 15 gives 0.5 seconds.
    time = times[i] / 30.0f;
    _text = text;
    return true;
}

eng::Result<void> TutorialType::FromJson(TutorialType& out, const nlohmann::json& j,
                                         const std::string& file, const std::string& at,
                                         const SpriteLookup& lookup) {
    if (!j.is_object()) return eng::Error{file, at, "an object with frames, times and text"};
    const auto frames = j.find("frames");
    if (frames == j.end() || !frames->is_array() || frames->empty())
        return eng::Error{file, at + "/frames", "a non-empty array of sprite names"};
    const auto times = j.find("times");
    if (times == j.end() || !times->is_array())
        return eng::Error{file, at + "/times", "an array of hold times (frames at 30 a second)"};
    // Extra times are accepted and kept, but GetSprite wraps at the sprite count and doesn't reach
    // them.
    if (times->size() < frames->size())
        return eng::Error{file, at + "/times",
                          "a hold time for every frame (" + std::to_string(frames->size()) +
                              " frames, " + std::to_string(times->size()) + " times)"};
    TutorialType t;
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const auto& f = (*frames)[i];
        const std::string where = at + "/frames/" + std::to_string(i);
        if (!f.is_string()) return eng::Error{file, where, "a sprite name"};
        eng::SpritePtr s = lookup ? lookup(f.get<std::string>()) : nullptr;
        if (!s)
            return eng::Error{file, where, "a known sprite, not \"" + f.get<std::string>() + "\""};
        t.sprites.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < times->size(); ++i) {
        const auto& v = (*times)[i];
        if (!v.is_number() || !std::isfinite(v.get<float>()))
            return eng::Error{file, at + "/times/" + std::to_string(i), "a finite number"};
        t.times.push_back(v.get<float>());
    }
    if (const auto text = j.find("text"); text != j.end()) {
        if (!text->is_string()) return eng::Error{file, at + "/text", "a string"};
        t.text = text->get<std::string>();
    }
    // Moved field by field, so the base asset state of out stays as it was.
    out.sprites = std::move(t.sprites);
    out.times = std::move(t.times);
    out.text = std::move(t.text);
    out.index = -1;
    return {};
}

}  // namespace game
