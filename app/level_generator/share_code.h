#pragma once
// Share codes: a generated park's seed and difficulty as nine characters a player can read out
// and type. The alphabet leaves out the look-alikes 0/O, 1/I/L; the last character is a check
// digit that catches one mistyped character and two swapped neighbours.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plow::gen {

struct ParkId {
    std::uint32_t seed = 0;
    int difficulty = 1;  // 1..10
    bool operator==(const ParkId&) const = default;
};

inline constexpr int kMinDifficulty = 1;
inline constexpr int kMaxDifficulty = 10;
inline constexpr std::size_t kShareCodeLength = 9;
inline constexpr std::string_view kShareCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

std::string EncodeShareCode(ParkId id);
// Upper or lower case; spaces and dashes are ignored. Nothing for a code that is not one.
std::optional<ParkId> DecodeShareCode(std::string_view text);

}  // namespace plow::gen
