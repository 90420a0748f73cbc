#pragma once
// The tutorial's hand animation: frames, each held for its own count of frames at 30 a second,
// and a description handed out with every frame. The index of the frame last handed out lives
// here, so every overlay that shows this animation shares it.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/shared/asset.h"
#include "engine/ui/sprite.h"

namespace game {

class TutorialType : public eng::Asset {
  public:
    using Asset::Asset;
    std::vector<eng::SpritePtr> sprites;
    std::vector<float> times;  // at least one entry a sprite
    int index = -1;
    std::string text;

    // Advances to the next frame (after the last comes the first) and hands out its sprite, its
    // hold time in seconds and the description. Without sprites (or a time for the frame) it
    // hands out nothing and returns false.
    bool GetSprite(eng::SpritePtr& sprite, float& time, std::string& _text);

    // From JSON {"frames": [sprite names], "times": [numbers], "text": string}: every frame a
    // known sprite and a hold time. Errors name the file and the JSON pointer below `at`.
    using SpriteLookup = std::function<eng::SpritePtr(const std::string&)>;
    static eng::Result<void> FromJson(TutorialType& out, const nlohmann::json& j,
                                      const std::string& file, const std::string& at,
                                      const SpriteLookup& lookup);
};

}  // namespace game
