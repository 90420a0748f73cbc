#pragma once
// A curve of keys (time, value), evaluated by linear interpolation between neighbouring keys and
// held flat before the first and after the last. Transitions take their shape and length from it.
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace eng {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

class Curve {
  public:
    Curve() = default;
    // Keys sorted by time; a curve read from data always has at least one.
    explicit Curve(std::vector<CurveKey> keys);

    // A curve from JSON: an array of [time, value] pairs with finite numbers and times that do
    // not decrease. Errors name `file` and the JSON pointer `at` (and the key below it).
    static Result<Curve> FromJson(const nlohmann::json& j, const std::string& file,
                                  const std::string& at);

    float Evaluate(float t) const;
    // Time of the last key; 0 for a curve without keys.
    float Length() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    std::span<const CurveKey> keys() const { return keys_; }

  private:
    std::vector<CurveKey> keys_;
};

}  // namespace eng
