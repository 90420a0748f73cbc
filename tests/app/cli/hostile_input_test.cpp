// The game run as a hostile user runs it: each case below once crashed it, blocked it, lost or
// corrupted progress, soft-locked a level or let a meaningless run pass. Each must now end with
// its one clear error (or play on from defaults), in bounded time, with the player's file intact.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/cli/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives the built game with broken or awkward files and arguments, and compares exit code,
// standard error, output and saved files with what each case expects. kCases is the table: a
// case's setup writes its files under a fresh root and returns extra arguments, and its optional
// check inspects the run afterwards. The single test builds a root with a good level and a
// two-level set, calls setup, runs Play() and deletes the root. setup runs after the common files
// exist, so it can replace them, and check runs before they are deleted.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string& text, const std::string& what) {
    return plowtest::Occurrences(text, what);
}

// A run ended by some other signal, such as a crash, also leaves code at -1; since no case expects
// -1, both fail the exit code comparison.
struct Outcome {
    int code = -1;  // -1: killed at the deadline (it blocked)
    std::string out, err;
};

// Runs the game with `args`, as the unprivileged user when `asNobody`, killed after `seconds`.
Outcome Play(const fs::path& dir, std::vector<std::string> args, bool asNobody, int seconds = 60) {
    plowtest::GameProcess game(dir, "run", std::move(args), {}, asNobody);
    plowtest::GameOutcome g = game.Wait(seconds);
    return {g.code, g.out, g.err};
}

// Read anew at each call, so a case can edit its own copy; parse throws if the file is missing or
// broken.
json FirstLevel() {
    return json::parse(
        Slurp(fs::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "01_first_bay.json"));
}

// One hostile input: what to put in place, how to run, and what must come of it.
struct Case {
    const char* name;
    // Writes into assets/levels/ (the set lists "bad.json" then the good first level, unless
    // the case writes its own set) and data/; returns the extra arguments.
    std::function<std::vector<std::string>(const fs::path& root)> setup;
    // In the table, 2 goes with a run that is refused outright (a bad touch script, a repeated
    // option), 1 with a run that went ahead but had a file refused or played nothing.
    int code;                         // the exit code
    // Matched as substrings; an empty list checks nothing, and doesn't require standard error to
    // be empty.
    std::vector<const char*> errors;  // each in standard error
    std::function<void(const fs::path& root, const Outcome&)> check = nullptr;
    // Needed where a case relies on permission bits, which root bypasses; it has no effect when
    // the tests don't run as root.
    bool asNobody = false;
};

// A level file whose text is the first level with `from` replaced by `to` (once).
std::vector<std::string> BadLevel(const fs::path& root, const std::string& from,
                                  const std::string& to) {
    // Edited as text because a json value can't hold a number such as 1e400. dump() writes no
    // spaces, so patterns like "charges":3 must have none either.
    std::string text = FirstLevel().dump();
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    std::ofstream(root / "assets" / "levels" / "bad.json") << text;
    return {"--autoplay", "--level", "all"};
}

std::vector<std::string> LevelWith(const fs::path& root, const char* pointer, json value) {
    json l = FirstLevel();
    l[json::json_pointer(pointer)] = std::move(value);
    std::ofstream(root / "assets" / "levels" / "bad.json") << l.dump();
    return {"--autoplay", "--level", "all"};
}

// The set lists bad.json first, so the good level is number 2. A skipped level counts as neither
// passed nor failed, which is why the totals are 1 and 0 though the exit code is 1.
void RestPlays(const fs::path&, const Outcome& r) {
    EXPECT_NE(r.out.find("level 2: win"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << r.out;
}

void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

const Case kCases[] = {
    {"a number beyond a double in a level is that level's error, not an abort",
     [](const fs::path& root) { return BadLevel(root, "\"charges\":3", "\"charges\":1e400"); },
     1,
     {"bad.json: not valid JSON (a number beyond the range of a double) (level skipped)"},
     RestPlays},
    {"-1e309 anywhere in a level, likewise",
     [](const fs::path& root) {
         return BadLevel(root, "\"solution\":[", "\"solution\":[{\"at\":-1e309},");
     },
     1,
     {"bad.json: not valid JSON"},
     RestPlays},
    {"a robot whose launches never beat the stop speed is refused",
     [](const fs::path& root) { return LevelWith(root, "/robot/maxForce", 0.1); },
     1,
     {"bad.json: /robot/maxForce: expected a number in [6, 80]"},
     RestPlays},
    {"cars that barely move are refused",
     [](const fs::path& root) { return LevelWith(root, "/cars/speed", 0.001); },
     1,
     {"bad.json: /cars/speed: expected a number in [1, 50]"},
     RestPlays},
    {"cars that barely speed up are refused",
     [](const fs::path& root) { return LevelWith(root, "/cars/acceleration", 1e-6); },
     1,
     {"bad.json: /cars/acceleration: expected a number in [1, 200]"},
     RestPlays},
    {"stored progress at INT_MAX neither overflows nor reaches the label",
     [](const fs::path& root) {
         WriteText(root / "data" / "prefs.json",
                   json{{"LevelIndex", INT_MAX}, {"LevelIndexPlayed", INT_MAX}}.dump());
         // A valid level goes into bad.json here, so both entries of the set can be played and the
         // stored progress is the only odd input.
         std::ofstream(root / "assets" / "levels" / "bad.json") << FirstLevel().dump();
         return std::vector<std::string>{"--autoplay"};
     },
     0,
     {},
     [](const fs::path& root, const Outcome& r) {
         EXPECT_NE(r.out.find(": win"), std::string::npos) << r.out;
         const json p = json::parse(Slurp(root / "data" / "prefs.json"));
         EXPECT_GE(p["LevelIndex"].get<long long>(), 0);
         // Two levels in the set leave 0 and 1 as the indexes that exist.
         EXPECT_LT(p["LevelIndex"].get<long long>(), 2);
         EXPECT_GE(p["LevelIndexPlayed"].get<long long>(), 1);
         EXPECT_LE(p["LevelIndexPlayed"].get<long long>(), 999999);
     }},
    {"a corrupt file in a read-only data directory is reported truthfully and kept as it was",
     [](const fs::path& root) {
         // Cut off after a comma, so parsing fails. It must be written before the chmod, which
         // stops new files and renames in the directory.
         WriteText(root / "data" / "prefs.json", "{\"LevelIndex\": 3,");
         ::chmod((root / "data").c_str(), 0555);
         std::ofstream(root / "assets" / "levels" / "bad.json") << FirstLevel().dump();
         return std::vector<std::string>{"--autoplay", "--level", "all"};
     },
     1,  // every level played and won, but from defaults: the run says its file was refused
     {"prefs.json: not valid JSON; could not move it aside (Permission denied), so left it in "
      "place, started from defaults and will not save over it"},
     [](const fs::path& root, const Outcome& r) {
         EXPECT_EQ(Count(r.err, "kept it as"), 0) << r.err;
         // Two level changes, each a save held back: the load's one line has said so.
         EXPECT_EQ(Count(r.err, "cannot save preferences"), 0) << r.err;
         // Counted over the whole of standard error, so a second message about the file, at either
         // level change, fails here.
         EXPECT_EQ(Count(r.err, "prefs.json"), 1) << r.err;
         EXPECT_EQ(Slurp(root / "data" / "prefs.json"), "{\"LevelIndex\": 3,");
         EXPECT_NE(r.out.find("2 passed, 0 failed"), std::string::npos) << r.out;
     },
     true},
    {"a temporary file left by a full disk is gone at the next start",
     [](const fs::path& root) {
         WriteText(root / "data" / "prefs.json", "{\"LevelIndex\": 1, \"LevelIndexPlayed\": 2}");
         WriteText(root / "data" / "prefs.json.tmp", "");
         std::ofstream(root / "assets" / "levels" / "bad.json") << FirstLevel().dump();
         return std::vector<std::string>{"--autoplay"};
     },
     0,
     {},
     [](const fs::path& root, const Outcome& r) {
         EXPECT_NE(r.out.find("level 2: win"), std::string::npos) << r.out;
         EXPECT_FALSE(fs::exists(root / "data" / "prefs.json.tmp"));
         // LevelIndex counts from 0, so the stored 1 means level 2. One win takes the stored count
         // from 2 to 3, which also shows that the game read prefs.json and not the empty temporary
         // file.
         EXPECT_EQ(json::parse(Slurp(root / "data" / "prefs.json"))["LevelIndexPlayed"], 3);
     }},
    {"a FIFO as a level file does not block",
     [](const fs::path& root) {
         ::mkfifo((root / "assets" / "levels" / "bad.json").c_str(), 0644);
         // Opening a FIFO to read normally waits for a writer, and none comes here, so a game that
         // did so would be killed at the deadline with code -1.
         return std::vector<std::string>{"--autoplay", "--level", "all"};
     },
     1,
     {"bad.json: is not a regular file (level skipped)"},
     RestPlays},
    {"a FIFO as the touch script does not block",
     [](const fs::path& root) {
         std::ofstream(root / "assets" / "levels" / "bad.json") << FirstLevel().dump();
         ::mkfifo((root / "touches.json").c_str(), 0644);
         return std::vector<std::string>{"--inputs", (root / "touches.json").string()};
     },
     2,
     {"touches.json: is not a regular file"}},
    {"an --inputs run whose seconds end before the level loads fails",
     [](const fs::path& root) {
         std::ofstream(root / "assets" / "levels" / "bad.json") << FirstLevel().dump();
         WriteText(root / "touches.json", R"({"seconds": 0.01, "touches": []})");
         return std::vector<std::string>{"--inputs", (root / "touches.json").string()};
     },
     1,
     {"no level was played"},
     [](const fs::path&, const Outcome& r) {
         EXPECT_NE(r.out.find("0 passed, 0 failed"), std::string::npos) << r.out;
     }},
    {"--level all --level 3 is a usage error",
     [](const fs::path& root) {
         std::ofstream(root / "assets" / "levels" / "bad.json") << FirstLevel().dump();
         return std::vector<std::string>{"--autoplay", "--level", "all", "--level", "3"};
     },
     2,
     {"--level is given more than once"}},
};

TEST(HostileInput, EachOnceHarmfulInputEndsInItsOneClearError) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The process id keeps test runs apart and &c - kCases is the case's index, 0 for the
        // first; this needs c to be a reference into the array, not a copy.
        const fs::path root =
            fs::temp_directory_path() /
            ("plow_hostile_" + std::to_string(::getpid()) + "_" + std::to_string(&c - kCases));
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "levels");
        fs::create_directories(root / "data");
        ::chmod(root.c_str(), 0755);
        std::ofstream(root / "assets" / "levels" / "good.json") << FirstLevel().dump();
        std::ofstream(root / "assets" / "levels" / "set.json")
            << json{{"levels", {"bad.json", "good.json"}}}.dump();
        std::vector<std::string> args = {"--assets", (root / "assets").string(), "--data-dir",
                                         (root / "data").string(), "--headless"};
        for (std::string& a : c.setup(root)) args.push_back(std::move(a));
        const Outcome r = Play(root, args, c.asNobody);
        // EXPECT rather than ASSERT, so a failed expectation still reaches the clean-up and the
        // next case runs.
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        for (const char* e : c.errors) EXPECT_NE(r.err.find(e), std::string::npos) << r.err;
        if (c.check) c.check(root, r);
        ::chmod((root / "data").c_str(), 0755);
        // Works only after the chmod above: a data directory left at 0555 would not let a non-root
        // user delete what is in it.
        fs::remove_all(root);
    }
}

}  // namespace
