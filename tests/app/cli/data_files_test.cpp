// The files the game reads and writes, against a hostile or a shared file system: whatever stands
// where a file should be (a FIFO, a link to /dev/zero, a file one byte over its cap) costs one
// error and a failed run, never a hang or an abort; a link in place of a file the game writes is
// never written through; two games on one data directory keep both games' progress; and a
// headless run stopped by SIGTERM or SIGINT saves and says which signal stopped it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/text_file.h"
#include "tests/app/cli/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using plowtest::GameOutcome;
using plowtest::GameProcess;
using plowtest::Occurrences;
using plowtest::ReadFile;

constexpr const char* kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const fs::path kSource = PLOW_SOURCE_DIR;

// A game root: assets/levels with the first level as bad.json and good.json (the set lists
// both), an empty data directory, and a touch script.
struct Root {
    plowtest::TempDir temp{"plow_data_files"};
    fs::path dir = temp.path();
    fs::path levels = dir / "assets" / "levels", data = dir / "data";
    Root() {
        fs::create_directories(levels);
        fs::create_directories(data);
        for (const char* name : {"bad.json", "good.json"})
            fs::copy_file(kSource / "assets" / "levels" / "01_first_bay.json", levels / name);
        std::ofstream(levels / "set.json") << R"({"levels": ["bad.json", "good.json"]})";
        std::ofstream(dir / "touches.json") << R"({"seconds": 1, "touches": []})";
    }
    std::vector<std::string> Args(std::vector<std::string> more) const {
        std::vector<std::string> a = {"--assets", (dir / "assets").string(), "--data-dir",
                                      data.string(), "--headless"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
};

// The error lines on standard error: each starts with the program's name.
int ErrorLines(const std::string& err) {
    return Occurrences("\n" + err, "\nplowpark: ");
}

// What stands in place of a file the game reads.
struct Stand {
    const char* name;
    std::function<void(const fs::path& file, std::size_t cap)> make;
};
const Stand kStands[] = {
    {"a FIFO", [](const fs::path& f, std::size_t) { ::mkfifo(f.c_str(), 0644); }},
    {"a link to /dev/zero",
     [](const fs::path& f, std::size_t) { fs::create_symlink("/dev/zero", f); }},
    {"a file one byte over the cap",
     [](const fs::path& f, std::size_t cap) {
         std::ofstream(f) << "{";
         fs::resize_file(f, cap + 1);  // sparse
     }},
};

struct Kind {
    const char* name;
    fs::path (*file)(const Root&);
    std::size_t cap;
    std::vector<std::string> args;  // "FILE" stands for the file's path
    int code;
    // The one error, for each stand in kStands' order.
    std::vector<std::string> errors;
};

TEST(DataFiles, WhateverStandsInPlaceOfAFileReadCostsOneErrorAndAFailedRun) {
    const Kind kinds[] = {
        {"a level",
         [](const Root& r) { return r.levels / "bad.json"; },
         eng::kLevelFileCap,
         {"--autoplay", "--level", "all"},
         1,
         {"bad.json: is not a regular file (level skipped)",
          "set.json: /levels/0: expected a file inside the levels directory",
          "bad.json: is larger than the 1 MiB limit (level skipped)"}},
        {"the level set",
         [](const Root& r) { return r.levels / "set.json"; },
         eng::kLevelSetFileCap,
         {"--autoplay"},
         2,
         {"set.json: is not a regular file", "set.json: is not a regular file",
          "set.json: is larger than the 64 KiB limit"}},
        {"a touch script",
         [](const Root& r) { return r.dir / "touches.json"; },
         eng::kTouchScriptFileCap,
         {"--inputs", "FILE"},
         2,
         {"touches.json: is not a regular file", "touches.json: is not a regular file",
          "touches.json: is larger than the 16 MiB limit"}},
        {"the preferences",
         [](const Root& r) { return r.data / "prefs.json"; },
         eng::kPrefsFileCap,
         {"--autoplay"},
         1,
         {"prefs.json: is not a regular file", "prefs.json: is a symbolic link (not followed)",
          "prefs.json: is larger than the 64 KiB limit"}},
        {"the attribution settings",
         [](const Root& r) { return r.data / "attribution.json"; },
         eng::kSettingsFileCap,
         {"--autoplay"},
         1,
         {"attribution.json: is not a regular file",
          "attribution.json: is a symbolic link (not followed)",
          "attribution.json: is larger than the 4 KiB limit"}},
    };
    for (const Kind& k : kinds) {
        for (std::size_t s = 0; s < std::size(kStands); ++s) {
            SCOPED_TRACE(std::string(k.name) + " as " + kStands[s].name);
            Root root;
            const fs::path file = k.file(root);
            fs::remove(file);
            kStands[s].make(file, k.cap);
            std::vector<std::string> args = k.args;
            for (std::string& a : args)
                if (a == "FILE") a = file.string();
            GameProcess game(root.dir, "run", root.Args(args), {"PLOWPARK_ATTRIBUTION_KEY="});
            const GameOutcome r = game.Wait(60);
            EXPECT_FALSE(r.blocked);
            EXPECT_EQ(r.signal, 0);
            EXPECT_EQ(r.code, k.code) << r.out << r.err;
            EXPECT_EQ(ErrorLines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(k.errors[s]), std::string::npos) << r.err;
        }
    }
}

TEST(DataFiles, ALinkInPlaceOfAFileTheGameWritesIsNeverWrittenThrough) {
    for (const char* name : {"prefs.json", "prefs.json.tmp", "prefs.json.lock", "analytics.jsonl",
                             "attribution.jsonl"}) {
        SCOPED_TRACE(name);
        Root root;
        const fs::path target = root.dir / "target";
        std::ofstream(target) << "untouched\n";
        fs::create_symlink(target, root.data / name);
        GameProcess game(root.dir, "run", root.Args({"--autoplay", "--level", "1"}),
                         {std::string("PLOWPARK_ATTRIBUTION_KEY=") + kKey});
        const GameOutcome r = game.Wait(60);
        EXPECT_FALSE(r.blocked);
        EXPECT_NE(r.out.find("level 2: win"), std::string::npos) << r.out << r.err;
        EXPECT_EQ(ReadFile(target), "untouched\n");
    }
}

int PlayedCount(const fs::path& data) {
    const json p = json::parse(ReadFile(data / "prefs.json"), nullptr, false);
    EXPECT_TRUE(p.is_object()) << ReadFile(data / "prefs.json");
    return p.is_object() ? p.value("LevelIndexPlayed", 0) : 0;
}

TEST(DataFiles, TwoGamesOnOneDataDirectoryKeepBothGamesProgress) {
    plowtest::TempDir temp{"plow_two_games"};
    auto args = [&](const fs::path& data) {
        return std::vector<std::string>{"--assets",   (kSource / "assets").string(),
                                        "--data-dir", data.string(),
                                        "--headless", "--autoplay",
                                        "--level",    "all",
                                        "--repeat",   "3"};
    };
    // What one game alone counts: the first level, then one for each level it moves on from.
    {
        GameProcess alone(temp.path(), "alone", args(temp / "alone"));
        const GameOutcome r = alone.Wait(300);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
    }
    const int one = PlayedCount(temp / "alone");
    ASSERT_GT(one, 30);

    // b starts once a has saved its first win, while a plays on: b loads a's count and then
    // both save into one file. (Started together, b mostly loads before a's first save and
    // the two orders of start-up would be left to the machine's load.)
    const fs::path shared = temp / "shared";
    GameProcess a(temp.path(), "a", args(shared));
    auto savedPlays = [&] {
        const json p = json::parse(ReadFile(shared / "prefs.json"), nullptr, false);
        return p.is_object() ? p.value("LevelIndexPlayed", 0) : 0;
    };
    for (int i = 0; i < 30000 && savedPlays() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    GameProcess b(temp.path(), "b", args(shared));
    const GameOutcome ra = a.Wait(300), rb = b.Wait(300);
    EXPECT_EQ(ra.code, 0) << ra.out << ra.err;
    EXPECT_EQ(rb.code, 0) << rb.out << rb.err;
    EXPECT_EQ(ErrorLines(ra.err) + ErrorLines(rb.err), 0) << ra.err << rb.err;
    EXPECT_EQ(PlayedCount(shared), 2 * one - 1) << "both games' plays, the first once";
    for (const auto& e : fs::directory_iterator(shared))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(DataFiles, AHeadlessRunStoppedBySigtermOrSigintSavesAndSaysSo) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        Root root;
        GameProcess game(root.dir, "run",
                         root.Args({"--autoplay", "--level", "all", "--repeat", "1000"}));
        // Once a level has been won (and its progress saved), mid-way through the next.
        for (int i = 0; i < 6000 && game.Out().find("level 1: win") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game.Signal(sig);
        const GameOutcome r = game.Wait(60);
        EXPECT_FALSE(r.blocked);
        EXPECT_EQ(r.signal, 0) << "ended by the signal instead of stopping";
        EXPECT_EQ(r.code, 128 + sig) << r.out << r.err;
        EXPECT_NE(r.out.find(" passed, "), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("stopped by signal " + std::to_string(sig)), std::string::npos)
            << r.err;
        EXPECT_GE(PlayedCount(root.data), 2);
    }
}

}  // namespace
