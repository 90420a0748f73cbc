#pragma once
// Seeded random streams. Gameplay and cosmetics draw from separate streams so that a headless run
// with a fixed frame time is reproducible whatever the visuals do.
#include <cstdint>

namespace eng {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { reseed(seed); }
    void reseed(std::uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }
    std::uint64_t next_u64() {
        // xorshift64*
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    float value() { return static_cast<float>(next_u64() >> 40) / static_cast<float>(1u << 24); }
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    // Uniform in [0, 1] and [lo, hi], both ends included.
    float value_closed() {
        return static_cast<float>(next_u64() >> 40) / static_cast<float>((1u << 24) - 1u);
    }
    float range_closed(float lo, float hi) { return lo + (hi - lo) * value_closed(); }
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int range_int(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(next_u64() % static_cast<std::uint64_t>(hi - lo));
    }

    static Random& gameplay();
    static Random& cosmetic();

  private:
    std::uint64_t state_;
};

}  // namespace eng
