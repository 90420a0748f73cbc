// The sound bank: names are unique, a recipe runs once however many ask for its sound at once,
// and every request gets the same clips.
#include "engine/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace eng {
namespace {

std::vector<ClipPtr> OneClip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples = {0.0f, 0.5f, 0.0f};
    return {c};
}

TEST(SoundBank, RefusesEmptyAndRepeatedNamesAndEmptyRecipes) {
    SoundBank bank;
    EXPECT_TRUE(bank.add("a", [] { return OneClip("a1"); }));
    EXPECT_FALSE(bank.add("a", [] { return OneClip("a2"); }));
    EXPECT_FALSE(bank.add("", [] { return OneClip("x"); }));
    EXPECT_FALSE(bank.add("b", nullptr));
    EXPECT_EQ(bank.names(), std::vector<std::string>{"a"});
    ASSERT_EQ(bank.clips("a").size(), 1u);
    EXPECT_EQ(bank.clips("a")[0]->name, "a1");
    EXPECT_TRUE(bank.clips("unknown").empty());
}

TEST(SoundBank, MakesEachSoundOnceForEveryThreadThatAsks) {
    SoundBank bank;
    std::atomic<int> made{0};
    bank.add("s", [&made] {
        ++made;
        return OneClip("s");
    });
    EXPECT_EQ(made, 0);  // nothing is made before it is asked for
    std::vector<const AudioClip*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = bank.clips("s").front().get(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(made, 1);
    for (const AudioClip* c : seen) EXPECT_EQ(c, seen[0]);
}

}  // namespace
}  // namespace eng
