/*
 * Checks how a Prefs store loads, saves and recovers its prefs.json, using real files in a
 * directory that belongs to one test. A restart is imitated by building a second Prefs on the same
 * directory and calling load() on it, so its values come from disk and not from the first store's
 * memory. Failures are provoked through the file system, with damaged text, a FIFO in place of the
 * file or a file size limit of zero. log::Capture then shows how many errors were reported and
 * what they said.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// Names the directory after the random seed and the running test, and removes it before and after.
// SetUp does not create it, so a test that saves at once also relies on the store to make its own
// directory.
struct TempDir : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("plowpark-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) {
        fs::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a store reads the file.
        std::ofstream(dir / "prefs.json") << text;
    }
};
using PrefsTest = TempDir;

// A full disk, as the process sees it while this lives: every write to a file fails.
struct FullDisk {
    rlimit old{};
    // Going over the size limit raises SIGXFSZ, which by default kills the process. As a member
    // initialiser this runs before the constructor lowers the limit; with the signal ignored, the
    // write fails with an error code instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit none = old;
        // Lowers the soft limit alone. The hard limit stays as it was, which lets an unprivileged
        // process raise the soft one again in the destructor.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    }
};
}  // namespace

TEST_F(PrefsTest, SurvivesARestart) {
    {
        Prefs p(dir);
        p.load();
        EXPECT_EQ(p.get_int("LevelIndex", 0), 0);
        p.set_int("LevelIndex", 4);
        p.set_int("LevelIndexPlayed", 5);
        // The quote has to be escaped in JSON, so this key comes back intact only if writing and
        // reading agree on it.
        p.set_int("quote\"and/slash", -7);
        ASSERT_TRUE(p.save());
    }
    Prefs again(dir);
    again.load();
    EXPECT_EQ(again.get_int("LevelIndex"), 4);
    EXPECT_EQ(again.get_int("LevelIndexPlayed"), 5);
    EXPECT_EQ(again.get_int("quote\"and/slash"), -7);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndDefaultsUsed) {
    struct Case {
        const char* text;
        const char* reported;
    };
    for (Case c :
         {Case{"{\"LevelIndex\": 3,", "not valid JSON"}, Case{"[1, 2]", "expected a JSON object"},
          Case{"{\"LevelIndex\": \"3\"}", "/LevelIndex: expected an integer"},
          Case{"{\"LevelIndex\": 1.5}", "/LevelIndex: expected an integer"},
          Case{"{\"LevelIndex\": 99999999999}", "/LevelIndex: integer out of range"}}) {
        // Starting without a directory keeps the name prefs.json.corrupt free, so the backup is
        // not given a number.
        fs::remove_all(dir);
        write(c.text);
        // Made afresh in each round and before load(), so the count of one covers this text alone.
        log::Capture cap;
        Prefs p(dir);
        p.load();
        EXPECT_EQ(p.get_int("LevelIndex", 0), 0) << c.text;
        ASSERT_EQ(cap.errors().size(), 1u) << c.text;
        EXPECT_NE(cap.errors()[0].find(c.reported), std::string::npos) << cap.errors()[0];
        EXPECT_NE(cap.errors()[0].find("prefs.json"), std::string::npos);
        EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt")) << c.text;
        EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    }
    // A second corrupt file does not overwrite the first backup.
    write("garbage");
    Prefs p(dir);
    log::Capture cap;
    p.load();
    // The backup from the last round of the loop is still there, so this one takes the next free
    // name.
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt.1"));
}

TEST_F(PrefsTest, InMemoryWithoutADirectory) {
    Prefs p;
    p.set_int("a", 1);
    EXPECT_TRUE(p.save());
    EXPECT_EQ(p.get_int("a"), 1);
}

TEST_F(PrefsTest, AFailedSaveIsReportedOncePerCauseAndLeavesNoTemporaryFile) {
    Prefs p(dir);
    p.load();
    p.set_int("LevelIndex", 2);
    ASSERT_TRUE(p.save());
    log::Capture cap;
    {
        FullDisk full;
        p.set_int("LevelIndex", 3);
        // Three failures with one cause must leave a single line in the log, although each call
        // still returns its error.
        for (int i = 0; i < 3; ++i) {
            Result<void> r = p.save();
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().file, (dir / "prefs.json").string());
            EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        }
    }
    ASSERT_EQ(cap.errors().size(), 1u);
    // This is the system's text for EFBIG, the error a write gets at the size limit.
    EXPECT_NE(cap.errors()[0].find("prefs.json: write failed (File too large)"), std::string::npos)
        << cap.errors()[0];
    // The old file is untouched; once the disk has room the next save goes through.
    Prefs before(dir);
    before.load();
    // Read through a second store, because p already holds 3 in memory while the file still has 2.
    EXPECT_EQ(before.get_int("LevelIndex"), 2);
    // FullDisk has been destroyed and the limit restored, so the value that failed to save is now
    // written without being set again.
    ASSERT_TRUE(p.save());
    EXPECT_EQ(cap.errors().size(), 1u);

    // A temporary file left by a kill is removed at the next start, the file read as it is.
    std::ofstream(dir / "prefs.json.tmp") << "{\"LevelIndex\": 9";
    Prefs after(dir);
    after.load();
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_EQ(after.get_int("LevelIndex"), 3);
}

TEST_F(PrefsTest, AFileThatIsNotARegularFileIsLeftAloneAndNotSavedOver) {
    fs::create_directories(dir);
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a load that
    // simply opened the path would hang.
    ASSERT_EQ(mkfifo((dir / "prefs.json").c_str(), 0644), 0);
    log::Capture cap;
    Prefs p(dir);
    p.load();  // must not block on the FIFO
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_NE(cap.errors()[0].find("prefs.json: is not a regular file; left it in place"),
              std::string::npos)
        << cap.errors()[0];
    EXPECT_TRUE(p.saves_held());
    p.set_int("LevelIndex", 1);
    EXPECT_FALSE(p.save().ok());
    EXPECT_FALSE(p.save().ok());
    EXPECT_EQ(cap.errors().size(), 2u) << "one line for the held saves, not one per save";
    EXPECT_TRUE(fs::is_fifo(dir / "prefs.json"));
}

TEST_F(PrefsTest, TheSavedHookRunsOnceForEachSaveThatWroteTheFile) {
    std::vector<fs::path> saved;
    // Captures the list by reference, so the three stores below add to the same one.
    auto record = [&saved](const fs::path& file) { saved.push_back(file); };
    Prefs p(dir);
    p.set_saved_hook(record);
    p.load();
    p.set_int("LevelIndex", 1);
    ASSERT_TRUE(p.save());
    // Nothing changed since the last save, yet the file is written again and the hook runs again.
    ASSERT_TRUE(p.save());
    EXPECT_EQ(saved, (std::vector<fs::path>{dir / "prefs.json", dir / "prefs.json"}));

    log::Capture cap;
    {
        FullDisk full;
        EXPECT_FALSE(p.save().ok());
    }
    EXPECT_EQ(saved.size(), 2u) << "a failed write is not a save";

    // Saves held back over an unreadable file, and a store kept in memory, write nothing.
    fs::remove(dir / "prefs.json");
    ASSERT_EQ(mkfifo((dir / "prefs.json").c_str(), 0644), 0);
    Prefs held(dir);
    held.set_saved_hook(record);
    held.load();
    EXPECT_FALSE(held.save().ok());
    Prefs memory;
    memory.set_saved_hook(record);
    EXPECT_TRUE(memory.save());
    EXPECT_EQ(saved.size(), 2u);
}
