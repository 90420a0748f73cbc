/*
 * Drives Prefs against real files and checks the values read back, the files left on disk and the
 * errors logged. A store loads prefs.json from its directory, changes values in memory and writes
 * them on save(); a second store on the same directory stands for the next start of the game or
 * for another running copy. Failures are made with the operating system's own means: a file size
 * limit, a FIFO, symbolic links and a held lock. Most checks come down to two rules: a file that
 * cannot be used is not overwritten, and each problem is logged once.
 */
#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text_file.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// Gives a test its own directory path but does not create it, so that a store also has to cope
// with a missing one. write() creates it and puts down a prefs.json without going through Prefs.
struct TempDir : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("plowpark-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left its files under the same name; they would be loaded
        // as if this test had saved them.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json") << text;
    }
};
using PrefsTest = TempDir;

// A full disk, as the process sees it while this lives: every write to a file fails.
struct FullDisk {
    rlimit old{};
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with EFBIG, the "File too large" the test looks for.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit none = old;
        // Lowers the soft limit and keeps the hard one, since a process without privileges could
        // not raise that again in the destructor. The limit holds for the whole process, other
        // threads included.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    }
};
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary files of saves in `dir`, whatever their unique names.
int TempFiles(const fs::path& dir) {
    int n = 0;
    // With the error code a missing directory gives an empty range and a count of 0 instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        n += e.path().filename().string().rfind("prefs.json.tmp", 0) == 0;
    return n;
}
}  // namespace

TEST_F(PrefsTest, SurvivesARestart) {
    {
        Prefs p(dir);
        p.load();
        EXPECT_EQ(p.get_int("LevelIndex", 0), 0);
        p.set_int("LevelIndex", 4);
        p.set_int("LevelIndexPlayed", 5);
        // A quote and a slash have a meaning in JSON and in the paths of error messages, so this
        // key comes back whole only if it is escaped on the way out.
        p.set_int("quote\"and/slash", -7);
        ASSERT_TRUE(p.save());
    }
    Prefs again(dir);
    again.load();
    EXPECT_EQ(again.get_int("LevelIndex"), 4);
    EXPECT_EQ(again.get_int("LevelIndexPlayed"), 5);
    EXPECT_EQ(again.get_int("quote\"and/slash"), -7);
    EXPECT_EQ(TempFiles(dir), 0);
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
        // Clears the backup of the case before, so the .corrupt file found below belongs to this
        // case and has the plain name free.
        fs::remove_all(dir);
        write(c.text);
        log::Capture cap;
        Prefs p(dir);
        p.load();
        EXPECT_EQ(p.get_int("LevelIndex", 0), 0) << c.text;
        // One error per load, whatever is wrong; it has to name the file and the offending key.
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
    // The last case of the loop left prefs.json.corrupt behind, so this backup has to take the
    // next free name.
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
        // The same failure three times over: every call returns the error, but the log gets a
        // single line.
        for (int i = 0; i < 3; ++i) {
            Result<void> r = p.save();
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().file, (dir / "prefs.json").string());
            EXPECT_EQ(TempFiles(dir), 0);
        }
    }
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_NE(cap.errors()[0].find("prefs.json: write failed (File too large)"), std::string::npos)
        << cap.errors()[0];
    // The old file is untouched; once the disk has room the next save goes through.
    Prefs before(dir);
    before.load();
    // The value before the failed saves: a write that fails must not have touched the real file.
    EXPECT_EQ(before.get_int("LevelIndex"), 2);
    // The store still holds the 3 it could not write, so the save needs no new set_int().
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
    ASSERT_EQ(mkfifo((dir / "prefs.json").c_str(), 0644), 0);
    log::Capture cap;
    Prefs p(dir);
    p.load();  // must not block on the FIFO
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_NE(cap.errors()[0].find("prefs.json: is not a regular file; left it in place"),
              std::string::npos)
        << cap.errors()[0];
    EXPECT_TRUE(p.saves_held());
    // A held store still takes values in memory; it is the save that fails, as writing would
    // replace something the store could not read.
    p.set_int("LevelIndex", 1);
    EXPECT_FALSE(p.save().ok());
    EXPECT_FALSE(p.save().ok());
    EXPECT_EQ(cap.errors().size(), 1u) << "the load's line says saves are held; none per save";
    EXPECT_TRUE(fs::is_fifo(dir / "prefs.json"));
}

TEST_F(PrefsTest, TheSavedHookRunsOnceForEachSaveThatWroteTheFile) {
    std::vector<fs::path> saved;
    auto record = [&saved](const fs::path& file) { saved.push_back(file); };
    Prefs p(dir);
    p.set_saved_hook(record);
    p.load();
    p.set_int("LevelIndex", 1);
    ASSERT_TRUE(p.save());
    // Nothing has changed since the save before, yet the file is written again, so the hook runs a
    // second time.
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

TEST_F(PrefsTest, TwoStoresOnOneFileMergeTheirChanges) {
    write(R"({"audioON": 1, "vibrationON": 1, "LevelIndexPlayed": 5})");
    Prefs a(dir), b(dir);
    a.load();
    b.load();
    // Adds this store's own progress to what is on disk. Both start from 5: a saves 7, then b has
    // 6 in memory and finds 7, giving 7 + 6 - 5 = 8. The base may be read without a check because
    // the file already held the key when it was loaded.
    a.set_merge_rule("LevelIndexPlayed", [](int disk, std::optional<int> base, int mine) {
        return disk + mine - *base;
    });
    b.set_merge_rule("LevelIndexPlayed", [](int disk, std::optional<int> base, int mine) {
        return disk + mine - *base;
    });
    a.set_int("audioON", 0);
    a.set_int("LevelIndexPlayed", 7);
    ASSERT_TRUE(a.save());
    b.set_int("vibrationON", 0);
    b.set_int("LevelIndexPlayed", 6);
    b.set_int("new", 3);
    ASSERT_TRUE(b.save());
    a.set_int("vibrationON", 2);  // changed here after b did: the last writer wins
    // Must not count a's two levels again. With the base still at 5 the rule would give 8 + 7 - 5
    // = 10, while the check below wants 8.
    ASSERT_TRUE(a.save());

    Prefs disk(dir);
    disk.load();
    EXPECT_EQ(disk.get_int("audioON", -1), 0) << "a's change, which b did not touch, stays";
    EXPECT_EQ(disk.get_int("vibrationON", -1), 2);
    EXPECT_EQ(disk.get_int("new", -1), 3);
    EXPECT_EQ(disk.get_int("LevelIndexPlayed"), 5 + 2 + 1);
    // The values in memory stay each store's own.
    EXPECT_EQ(b.get_int("audioON"), 1);
    EXPECT_EQ(TempFiles(dir), 0);
}

TEST_F(PrefsTest, ASaveWaitsForTheLockAnotherGameHoldsButNotForEver) {
    fs::create_directories(dir);
    const int fd = ::open((dir / "prefs.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // flock() locks belong to the open file and not to the process, so this descriptor shuts out
    // the one the store opens, just as another process would.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Prefs p(dir);
    p.set_int("LevelIndex", 2);
    std::atomic<bool> saved{false};
    std::thread t([&] {
        EXPECT_TRUE(p.save());
        saved = true;
    });
    // Gives the thread time to reach the lock. The save must still be waiting after it, with no
    // prefs.json written.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(saved) << "saved while another game held the lock";
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    ::close(fd);  // releases it
    t.join();
    EXPECT_TRUE(saved);
    Prefs disk(dir);
    disk.load();
    EXPECT_EQ(disk.get_int("LevelIndex"), 2);

    // A game that never lets go (stopped in mid-save) costs a failed save, not a hang.
    const int stuck = ::open((dir / "prefs.json.lock").c_str(), O_RDWR);
    ASSERT_EQ(::flock(stuck, LOCK_EX), 0);
    log::Capture cap;
    p.set_int("LevelIndex", 3);
    // Runs on the test's own thread with the lock held throughout, so it returns at all only
    // because the wait has a limit.
    const Result<void> r = p.save();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message().find("cannot lock"), std::string::npos) << r.error().message();
    ::close(stuck);
    EXPECT_TRUE(p.save());
}

TEST_F(PrefsTest, LinksAreNeverReadOrWrittenThroughAndHugeFilesNeverRead) {
    fs::create_directories(dir);
    // Lies beside the directory and not in it, so clearing the directory between cases leaves it
    // in place.
    const fs::path target = dir.string() + "-target";
    std::ofstream(target) << "{\"LevelIndex\": 4}";
    struct Case {
        const char* name;
        const char* link;  // made a link to the target
        bool held;         // the store starts from defaults and holds its saves
    };
    for (Case c : {Case{"the file itself", "prefs.json", true},
                   Case{"the old temporary name", "prefs.json.tmp", false},
                   Case{"a unique temporary name", "prefs.json.tmp.1.0", false},
                   Case{"the lock file", "prefs.json.lock", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_symlink(target, dir / c.link);
        log::Capture cap;
        Prefs p(dir);
        p.load();
        EXPECT_EQ(p.saves_held(), c.held);
        p.set_int("LevelIndex", 1);
        EXPECT_EQ(p.save().ok(), !c.held);
        // The main check of each case: writing through the link would have changed the target,
        // whichever name the link had.
        EXPECT_EQ(ReadText(target), "{\"LevelIndex\": 4}");
        if (c.held) {
            EXPECT_NE(cap.errors().at(0).find("is a symbolic link"), std::string::npos);
            EXPECT_TRUE(fs::is_symlink(dir / c.link));
        }
    }
    fs::remove(target);

    // A file over the cap (sparse: it costs nothing on disk) is set aside unread, like a corrupt
    // one, and saves go on.
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "prefs.json") << "{"; }
    // One byte over the limit. Together with the cap itself being named in the message, this pins
    // down where the limit starts.
    fs::resize_file(dir / "prefs.json", kPrefsFileCap + 1);
    log::Capture cap;
    Prefs p(dir);
    p.load();
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_NE(cap.errors()[0].find("prefs.json: is larger than the 64 KiB limit; kept it as"),
              std::string::npos)
        << cap.errors()[0];
    EXPECT_FALSE(p.saves_held());
    // The full size shows that the file was moved as it was, neither cut nor rewritten.
    EXPECT_EQ(fs::file_size(dir / "prefs.json.corrupt"), kPrefsFileCap + 1);
    EXPECT_TRUE(p.save());
}
