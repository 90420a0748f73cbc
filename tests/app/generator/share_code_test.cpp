// Share codes: every park id comes back from its code, typing slips are caught rather than
// leading to another park, and the look-alike characters never appear.
#include "app/level_generator/share_code.h"

#include <gtest/gtest.h>

#include <string>

namespace plow::gen {
namespace {

TEST(ShareCode, EveryIdComesBackFromItsCode) {
    for (std::uint32_t seed : {0u, 1u, 7u, 123456789u, 0xFFFFFFFEu, 0xFFFFFFFFu})
        for (int d = kMinDifficulty; d <= kMaxDifficulty; ++d) {
            const std::string code = EncodeShareCode({seed, d});
            ASSERT_EQ(code.size(), kShareCodeLength) << code;
            for (char c : code) EXPECT_EQ(std::string("01OIL").find(c), std::string::npos) << code;
            const auto back = DecodeShareCode(code);
            ASSERT_TRUE(back) << code;
            EXPECT_EQ(*back, (ParkId{seed, d})) << code;
        }
}

TEST(ShareCode, TypedFreelyButSlipsAreCaught) {
    const std::string code = EncodeShareCode({987654321u, 6});
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(DecodeShareCode(lower), DecodeShareCode(code));
    EXPECT_EQ(DecodeShareCode(code.substr(0, 4) + "-" + code.substr(4)), DecodeShareCode(code));
    EXPECT_EQ(DecodeShareCode(" " + code + " "), DecodeShareCode(code));

    for (std::size_t i = 0; i < code.size(); ++i) {
        for (char c : kShareCodeAlphabet) {
            if (c == code[i]) continue;
            std::string typo = code;
            typo[i] = c;
            EXPECT_FALSE(DecodeShareCode(typo)) << typo;
        }
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_FALSE(DecodeShareCode(swapped)) << swapped;
        }
    }
    for (const std::string& bad :
         {std::string(""), code.substr(1), code + "2", "O" + code.substr(1), "1" + code.substr(1),
          "?" + code.substr(1)})
        EXPECT_FALSE(DecodeShareCode(bad)) << bad;
    // The largest payload, with its right check digit, lies past the last seed.
    EXPECT_FALSE(DecodeShareCode("ZZZZZZZZV"));
}

}  // namespace
}  // namespace plow::gen
