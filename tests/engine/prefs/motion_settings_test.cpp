// The reduced-motion switch: only a stored 1 is on, it survives a restart beside the other
// settings, and it shortens fades and stills the camera.
#include "engine/prefs/motion_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace eng {
namespace {

TEST(MotionSettings, OnlyAStoredOneIsOnAndItShortensFadesAndStopsShakes) {
    struct Case {
        const char* what;
        int stored;  // -1: nothing stored
        bool reduced;
    };
    const Case cases[] = {
        {"a fresh install moves", -1, false},
        {"on", 1, true},
        {"off", 0, false},
        {"a hand-edited 2 is off", 2, false},
        {"negative is off", -1000, false},
    };
    for (const Case& c : cases) {
        Prefs p;
        // The row with -1 writes nothing and so reads the default. That is why the negative row
        // uses -1000.
        if (c.stored != -1) p.set_int(motion::kReducedMotionKey, c.stored);
        EXPECT_EQ(motion::reduced_motion(&p), c.reduced) << c.what;
        // With the switch on, a fade of 0.4 s drops to 0.1 s but does not vanish, while the shake
        // scale goes to exactly 0.
        EXPECT_FLOAT_EQ(motion::fade_seconds(&p, 0.4f), c.reduced ? 0.1f : 0.4f) << c.what;
        EXPECT_EQ(motion::shake_scale(&p), c.reduced ? 0.0f : 1.0f) << c.what;
    }
    EXPECT_FALSE(motion::reduced_motion(nullptr)) << "no store: the default";
    EXPECT_EQ(motion::fade_seconds(nullptr, 0.4f), 0.4f);
}

TEST(MotionSettings, TheSwitchIsSavedWithTheOtherSettings) {
    // The process id keeps test runs going on at the same time out of each other's directory; the
    // removal below clears what an earlier process with the same id may have left.
    const auto dir =
        std::filesystem::temp_directory_path() / ("plow_motion_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        Prefs p(dir);
        p.load();
        p.set_int("audioON", 0);
        motion::set_reduced_motion(p, true);
        ASSERT_TRUE(p.save());
    }
    // The first store is gone by now, so these values can come only from the file.
    Prefs again(dir);
    again.load();
    EXPECT_TRUE(motion::reduced_motion(&again));
    EXPECT_EQ(again.get_int("audioON", 1), 0);
    motion::set_reduced_motion(again, false);
    // Switching off stores a 0; had the key been removed, the fallback of -1 would come back.
    EXPECT_EQ(again.get_int(motion::kReducedMotionKey, -1), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
