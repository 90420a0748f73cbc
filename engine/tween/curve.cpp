/*
 * Builds piecewise-linear curves and samples them. FromJson checks the keys one by one and stops
 * at the first bad one with an error naming its place; the constructor sorts what it is given,
 * which is what lets Evaluate use a binary search.
 */
#include "engine/tween/curve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep their given order; that order decides which way a step
    // in the curve goes.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Result<Curve> Curve::FromJson(const nlohmann::json& j, const std::string& file,
                              const std::string& at) {
    if (!j.is_array()) return Error{file, at, "an array of [time, value] keys"};
    if (j.empty()) return Error{file, at, "a curve needs at least one key"};
    std::vector<CurveKey> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& k = j[i];
        const std::string where = at + "/" + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return Error{file, where, "a key as [time, value] numbers"};
        const float t = k[0].get<float>(), v = k[1].get<float>();
        // Checked after the conversion to float: 1e300 is finite in the JSON but not as a float.
        if (!std::isfinite(t) || !std::isfinite(v)) return Error{file, where, "finite numbers"};
        if (!keys.empty() && t < keys.back().time)
            return Error{file, where, "key times that do not decrease"};
        keys.push_back({t, v});
    }
    return Curve(std::move(keys));
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const CurveKey& k) { return x < k.time; });
    // hi is the first key later than t. Keys (0, 0) and (2, 10) at t = 0.5 give 0 + 10 * 0.25 =
    // 2.5. Between the end keys, lo is the last of any keys sharing a time, so its value counts
    // from that time on.
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    if (span <= 0.0f) return hi->value;
    return lo->value + (hi->value - lo->value) * ((t - lo->time) / span);
}

}  // namespace eng
