/*
 * Packs a seed and a difficulty into one number, writes it as eight base-31 digits and appends a
 * check digit; decoding undoes the steps in reverse and returns nothing when a test fails. Both
 * ways depend on the alphabet's order and on CheckDigit, so changing either one breaks codes
 * already handed out.
 */
#include "app/level_generator/share_code.h"

#include <array>

namespace plow::gen {
namespace {

constexpr int kBase = static_cast<int>(kShareCodeAlphabet.size());
constexpr std::size_t kPayload = kShareCodeLength - 1;

// Weights 1..8 are non-zero modulo the prime 31, so changing one digit always changes the result.
int CheckDigit(const std::array<int, kPayload>& digits) {
    int sum = 0;
    for (std::size_t i = 0; i < kPayload; ++i) sum += static_cast<int>(i + 1) * digits[i];
    return sum % kBase;
}

int DigitOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::size_t at = kShareCodeAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string EncodeShareCode(ParkId id) {
    // Seed 1 at difficulty 3 gives 12: seven '2's, then 'E', then check 8 * 12 % 31 = 3, '5'.
    std::uint64_t value = static_cast<std::uint64_t>(id.seed) * kMaxDifficulty +
                          static_cast<std::uint64_t>(id.difficulty - kMinDifficulty);
    std::array<int, kPayload> digits{};
    for (std::size_t i = kPayload; i-- > 0;) {
        digits[i] = static_cast<int>(value % kBase);
        value /= kBase;
    }
    std::string out;
    for (int d : digits) out += kShareCodeAlphabet[static_cast<std::size_t>(d)];
    out += kShareCodeAlphabet[static_cast<std::size_t>(CheckDigit(digits))];
    return out;
}

std::optional<ParkId> DecodeShareCode(std::string_view text) {
    std::array<int, kPayload> digits{};
    std::size_t n = 0;
    int check = -1;
    for (char c : text) {
        if (c == ' ' || c == '-') continue;
        const int d = DigitOf(c);
        // Stops a tenth character before it can overwrite the check digit.
        if (d < 0 || n > kPayload) return std::nullopt;
        if (n < kPayload)
            digits[n] = d;
        else
            check = d;
        ++n;
    }
    if (n != kShareCodeLength || check != CheckDigit(digits)) return std::nullopt;
    std::uint64_t value = 0;
    for (int d : digits) value = value * kBase + static_cast<std::uint64_t>(d);
    const std::uint64_t seed = value / kMaxDifficulty;
    // Eight digits reach past 32-bit seeds; the cast would wrap such a code onto another park.
    if (seed > 0xFFFFFFFFull) return std::nullopt;
    return ParkId{static_cast<std::uint32_t>(seed),
                  static_cast<int>(value % kMaxDifficulty) + kMinDifficulty};
}

}  // namespace plow::gen
