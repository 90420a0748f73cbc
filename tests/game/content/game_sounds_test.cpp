// The game's synthesised sounds: every one is there, in range, starts and ends at silence, and the
// scrape loops without a seam.
#include "game/content/game_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game {
namespace {

using eng::ClipPtr;

TEST(GameSounds, EverySoundIsAudibleInRangeAndClickFree) {
    eng::SoundBank bank;
    RegisterSounds(bank);
    ASSERT_EQ(bank.names().size(), 10u);
    for (const std::string& name : bank.names()) {
        SCOPED_TRACE(name);
        const std::vector<ClipPtr>& clips = bank.clips(name);
        ASSERT_FALSE(clips.empty());
        for (const ClipPtr& c : clips) {
            ASSERT_TRUE(c);
            EXPECT_FALSE(c->name.empty());
            EXPECT_GT(c->seconds(), 0.03);
            EXPECT_LT(c->seconds(), 1.5);
            float peak = 0;
            double energy = 0;
            for (float x : c->samples) {
                ASSERT_TRUE(std::isfinite(x));
                peak = std::max(peak, std::fabs(x));
                energy += static_cast<double>(x) * x;
            }
            EXPECT_LE(peak, 0.9f + 1e-6f);
            EXPECT_GT(std::sqrt(energy / c->samples.size()), 0.02);  // not near-silent
            if (name == sound::Scrape) {
                // The loop's seam is no bigger a step than the clip makes anywhere else.
                float largest = 0;
                for (std::size_t k = 1; k < c->samples.size(); ++k)
                    largest = std::max(largest, std::fabs(c->samples[k] - c->samples[k - 1]));
                EXPECT_LE(std::fabs(c->samples.front() - c->samples.back()), largest);
            } else {
                EXPECT_LT(std::fabs(c->samples.front()), 1e-3f);
                EXPECT_LT(std::fabs(c->samples.back()), 1e-3f);
            }
        }
    }
}

TEST(GameSounds, SynthesisIsTheSameEveryRunAndVariantsDiffer) {
    eng::SoundBank first, second;
    RegisterSounds(first);
    RegisterSounds(second);
    const auto& a = first.clips(sound::Bounce);
    const auto& b = second.clips(sound::Bounce);
    ASSERT_EQ(a.size(), 3u);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->samples, b[i]->samples);
    EXPECT_NE(a[0]->samples, a[1]->samples);
}

}  // namespace
}  // namespace game
