#pragma once
// The generator's own random numbers: PCG32 (64-bit state, 32-bit output, O'Neill's XSH RR) with
// integer-only draws, so a seed gives the same sequence on every compiler, library and machine
// (no standard distribution, whose sequence the library may choose).
#include <cstdint>

namespace plow::gen {

class Pcg32 {
  public:
    explicit Pcg32(std::uint64_t seed, std::uint64_t stream = 0x5EEDu) {
        inc_ = (stream << 1u) | 1u;
        next();
        state_ += seed;
        next();
    }

    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ull + inc_;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // An integer in [lo, hi] (lo <= hi), by the multiply-shift reduction: exact integer maths.
    int range(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        return lo + static_cast<int>((static_cast<std::uint64_t>(next()) * span) >> 32u);
    }

    // True with the given chance in percent.
    bool chance(int percent) { return range(0, 99) < percent; }

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

// Mixes two numbers into one seed (splitmix64's finaliser).
inline std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30u)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27u)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31u);
}

}  // namespace plow::gen
