#pragma once
// A colour gradient: colour keys at times 0..1, blended linearly between neighbours and held
// beyond the first and last key.
#include <vector>

#include "engine/core/math.h"

namespace game {

struct ColorGradient {
    struct Key {
        float time = 0.0f;  // 0..1, keys in ascending order
        eng::Color color;
    };
    std::vector<Key> keys;

    eng::Color Evaluate(float t) const {
        if (keys.empty()) return eng::Color::white();
        if (t <= keys.front().time) return keys.front().color;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                float span = keys[i].time - keys[i - 1].time;
                float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
                return eng::lerp(keys[i - 1].color, keys[i].color, f);
            }
        }
        return keys.back().color;
    }
};

}  // namespace game
