// The plowpark executable, run as a player or a CI job runs it: the shipped levels won by their
// stored solutions, a wrong solution failing, progress surviving a kill right after a win, broken
// level files reported while the rest of the set plays, scripted touches, and bad flags.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli_options.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What one finished command leaves behind. `code` is -1 when the command did not exit normally;
// the tests expect 0, 1 or 2, so -1 never passes for a real result.
struct RunResult {
    int code = -1;
    std::string out, err;
};

// A file that can't be opened reads as an empty string, not as an error. Callers that parse the
// text then fail in the JSON parser, and callers that compare it must rule out two empty results.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a folder of its own, named after the process id and the test, so tests run in
// parallel by separate processes don't share progress, traces or captured output.
struct CliTest : ::testing::Test {
    fs::path tmp;
    void SetUp() override {
        tmp = fs::temp_directory_path() /
              ("plow_cli_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left by an earlier process with the same id could hold stored progress, which
        // would change the level a run starts on.
        fs::remove_all(tmp);
        fs::create_directories(tmp);
    }
    void TearDown() override { fs::remove_all(tmp); }

    // The arguments become part of a shell command line, so they must be written as the shell
    // expects them: a space separates two arguments.
    RunResult Play(const std::string& args) {
        return Shell(std::string(PLOWPARK_BIN) + " " + args);
    }
    // Both streams go to fixed file names that the next call overwrites. They are read into the
    // result before returning, so an earlier RunResult stays valid after later runs. The
    // redirections are appended to the text and so belong to the last command in it.
    RunResult Shell(const std::string& command) {
        const std::string cmd =
            command + " > " + (tmp / "out").string() + " 2> " + (tmp / "err").string();
        const int status = std::system(cmd.c_str());
        // `std::system` returns a wait status, not an exit code, so it has to be unpacked. It
        // describes the shell: a game that dies from a signal may show up as a code above 128
        // instead of -1, and neither matches an expected code.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(tmp / "out"),
                Slurp(tmp / "err")};
    }
    std::string Shipped() const { return std::string("--assets ") + PLOW_SOURCE_DIR + "/assets"; }
    // The same folder for every call within a test, so two runs that both pass it share their
    // stored progress. The kill test depends on that to resume.
    std::string Data() const { return "--data-dir " + (tmp / "data").string(); }

    // An assets folder with the given level files (name -> JSON text) and a set listing `order`.
    std::string Assets(const std::vector<std::pair<std::string, std::string>>& files,
                       const std::vector<std::string>& order) {
        // `order` is written as given and not checked against `files`, so a test can list a level
        // twice or name one that was never written.
        fs::create_directories(tmp / "assets" / "levels");
        // The stream is a temporary, closed at the end of the statement, so each file is complete
        // on disk before the game is started.
        for (auto& [name, text] : files) std::ofstream(tmp / "assets" / "levels" / name) << text;
        std::ofstream(tmp / "assets" / "levels" / "set.json") << json{{"levels", order}}.dump();
        return "--assets " + (tmp / "assets").string();
    }
    // Parsed afresh and returned by value, so a test can spoil its copy without touching the
    // shipped level.
    static json FirstLevel() {
        return json::parse(
            Slurp(fs::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "01_first_bay.json"));
    }
};

// The search resumes one character after the start of the last match, so overlapping matches
// count: "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(CliTest, EveryShippedLevelIsWonByItsStoredSolution) {
    json set = json::parse(Slurp(fs::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "set.json"));
    const int n = static_cast<int>(set["levels"].size());
    // The later checks are built from n, and an empty set would satisfy the loop without testing
    // anything.
    ASSERT_GE(n, 12);
    RunResult r = Play(Shipped() + " " + Data() + " --headless --autoplay --level all");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // Together with the loop below this shows that each level is won exactly once: n wins in
    // total, and one found for every number. The colon after the number keeps "level 1" from
    // matching "level 12".
    EXPECT_EQ(Count(r.out, ": win in "), n) << r.out;
    EXPECT_NE(r.out.find(std::to_string(n) + " passed, 0 failed"), std::string::npos) << r.out;
    for (int i = 0; i < n; ++i)
        EXPECT_NE(r.out.find("level " + std::to_string(i + 1) + ": win"), std::string::npos);
    // Nothing but the per-level lines and the summary: haptic requests and the attribution
    // status are logged only with --verbose.
    EXPECT_EQ(Count(r.out, "\n"), n + 1) << r.out;
    EXPECT_EQ(r.err, "");
}

// `--level` counts from 0 and the printed lines from 1, so `--level 1` reports "level 2". The
// summary counts plays, not levels: one level played three times is 3 passed.
TEST_F(CliTest, RepeatPlaysTheChosenLevelsOverAndCountsEveryPlay) {
    RunResult r = Play(Shipped() + " " + Data() + " --headless --autoplay --level 1 --repeat 3");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Count(r.out, "level 2: win in "), 3) << r.out;
    EXPECT_NE(r.out.find("3 passed, 0 failed"), std::string::npos) << r.out;
}

TEST_F(CliTest, AWrongSolutionFailsTheLevelAndTheRun) {
    json level = FirstLevel();
    // Every charge thrown straight back into the wall behind the robot.
    level["solution"] = json::array();
    // One throw per charge, six seconds apart: 1.5, 7.5, 13.5 and so on. Using up every charge is
    // what makes the "0 charges left" and launch count checks below hold for whatever number the
    // level grants.
    for (int i = 0; i < level["charges"].get<int>(); ++i)
        level["solution"].push_back(
            {{"at", 1.5 + 6 * i}, {"from", {270, 300}}, {"to", {270, 200}}});
    const std::string assets = Assets({{"wrong.json", level.dump()}}, {"wrong.json"});
    // The trace goes to a file here, so `r.out` holds only the result lines and the events can be
    // counted separately.
    RunResult r = Play(assets + " " + Data() + " --headless --autoplay --level 0 --trace " +
                       (tmp / "trace").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("level 1: fail in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", 0 charges left"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 passed, 1 failed"), std::string::npos);
    const std::string trace = Slurp(tmp / "trace");
    // These match the raw text, so they rely on the trace being written without spaces around the
    // colon.
    EXPECT_EQ(Count(trace, "\"event\":\"launch\""), level["charges"].get<int>());
    EXPECT_EQ(Count(trace, "\"event\":\"fail\""), 1);
    EXPECT_EQ(Count(trace, "\"event\":\"win\""), 0);
    // Every trace line is one JSON object with the frame and the scaled time.
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off a malformed line comes back as a discarded value, so the
        // failure can show the line itself instead of ending the test with a parser exception.
        json j = json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        EXPECT_TRUE(j.contains("frame") && j.contains("time") && j.contains("event")) << line;
    }
}

TEST_F(CliTest, AKillRightAfterTheWinLineKeepsTheProgress) {
    // Played from the stored progress: the first run plays index 0 ("level 1"); once it reports
    // the win it is killed; the next run must resume on index 1 ("level 2").
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string assetsDir = std::string(PLOW_SOURCE_DIR) + "/assets";
    const std::string dataDir = (tmp / "data").string();
    pid_t pid = fork();
    if (pid == 0) {
        // The game's standard output becomes the pipe. The win line has to leave the game's own
        // buffer as soon as it is printed, or the loop below would see it too late for the kill to
        // test anything.
        dup2(fds[1], 1);
        close(fds[0]);
        execl(PLOWPARK_BIN, PLOWPARK_BIN, "--assets", assetsDir.c_str(), "--data-dir",
              dataDir.c_str(), "--headless", "--autoplay", "--level", "all",
              static_cast<char*>(nullptr));
        // Reached only if the game could not be started. `_exit` ends the forked copy of the test
        // program at once, without running its exit handlers or flushing buffers it shares with
        // the parent.
        _exit(127);
    }
    // The parent must drop its own write end, or `read` would never report the end of output after
    // the game exits and the loop could block forever.
    close(fds[1]);
    std::string seen;
    char buf[256];
    // Waits for the whole line, newline included, since a read may stop anywhere: "level 1: wi"
    // can arrive first and "n in ..." with the next chunk.
    while (seen.find("level 1: win") == std::string::npos ||
           seen.find('\n', seen.find("level 1: win")) == std::string::npos) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        // End of output or a read error. The assertion after the kill then fails and shows what
        // was read.
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    // SIGKILL can't be handled, so nothing the game might save on exit counts: the progress must
    // already be on disk.
    kill(pid, SIGKILL);
    // Once the process is reaped it can no longer write, so the file read below is final.
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    ASSERT_NE(seen.find("level 1: win"), std::string::npos) << seen;

    json prefs = json::parse(Slurp(tmp / "data" / "prefs.json"));
    // The index counts from 0, so 1 is the second level. The played count starts at 1 and is 2
    // after one win.
    EXPECT_EQ(prefs["LevelIndex"], 1);
    EXPECT_EQ(prefs["LevelIndexPlayed"], 2);
    // No `--level`, so the starting level comes from the progress stored in the same data folder.
    RunResult again = Play(Shipped() + " " + Data() + " --headless --autoplay");
    EXPECT_NE(again.out.find("level 2: "), std::string::npos) << again.out << again.err;
}

TEST_F(CliTest, BrokenLevelFilesAreReportedAndTheRestOfTheSetPlays) {
    json good = FirstLevel();
    json noSlots = good;
    noSlots["slots"] = json::array();
    json badBlock = good;
    badBlock["snow"]["blockSize"] = -2;
    // The good level stands first and last, with the four broken entries at indexes 1 to 4 between
    // them, so the last win proves that play goes on past every kind of error.
    const std::string assets = Assets({{"good.json", good.dump()},
                                       {"no_slots.json", noSlots.dump()},
                                       {"bad_block.json", badBlock.dump()},
                                       {"cut.json", "{\"charges\": 3, \"ground\""}},
                                      {"good.json", "no_slots.json", "bad_block.json", "cut.json",
                                       "../escape.json", "good.json"});
    RunResult r = Play(assets + " " + Data() + " --headless --autoplay --level all");
    EXPECT_EQ(r.code, 1) << "a broken shipped level is an error even when the rest wins";
    EXPECT_NE(r.err.find("no_slots.json: /slots: expected"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad_block.json: /snow/blockSize: expected"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cut.json: not valid JSON"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("set.json: /levels/4: expected a name inside the levels directory"),
              std::string::npos)
        << r.err;
    // One message per broken entry, and no further errors caused by them.
    EXPECT_EQ(Count(r.err, "plowpark: "), 4);
    EXPECT_NE(r.out.find("level 1: win"), std::string::npos) << r.out;
    // A level keeps its position in the set even when others are skipped: the second level played
    // is entry 5, printed as level 6. Broken files raise the exit code but are not counted as
    // failed in the summary.
    EXPECT_NE(r.out.find("level 6: win"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 passed, 0 failed"), std::string::npos) << r.out;
}

TEST_F(CliTest, ScriptedTouchesReplayAThrow) {
    json level = FirstLevel();
    const auto& t = level["solution"][0];
    // Solution times count from the loading of the level, scripted touches from the start of the
    // run. A stored 1.5 therefore becomes about 1.533.
    const float at = t["at"].get<float>() + 2.0f / 60.0f;  // the level loads in the second frame
    json touches = json::array();
    touches.push_back({{"t", at}, {"phase", "began"}, {"x", t["from"][0]}, {"y", t["from"][1]}});
    // Ten evenly spaced moves along a straight line. For a drag from y 300 to 400, i = 5 gives y
    // 350 at 0.15 s, and i = 10 reaches the end point at 0.30 s, before the release at 0.35 s.
    for (int i = 1; i <= 10; ++i) {
        const float f = i / 10.0f;
        touches.push_back({{"t", at + 0.03f * i},
                           {"phase", "moved"},
                           {"x", t["from"][0].get<float>() +
                                     f * (t["to"][0].get<float>() - t["from"][0].get<float>())},
                           {"y", t["from"][1].get<float>() +
                                     f * (t["to"][1].get<float>() - t["from"][1].get<float>())}});
    }
    touches.push_back(
        {{"t", at + 0.35f}, {"phase", "ended"}, {"x", t["to"][0]}, {"y", t["to"][1]}});
    std::ofstream(tmp / "touches.json") << json{{"seconds", 40}, {"touches", touches}}.dump();
    RunResult r = Play(Shipped() + " " + Data() + " --headless --inputs " +
                       (tmp / "touches.json").string() + " --level 0 --trace -");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("level 1: win"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"event\":\"car_parked\""), std::string::npos);

    std::ofstream(tmp / "bad.json")
        << R"({"seconds": 5, "touches": [{"t": 1, "phase": "pressed", "x": 1, "y": 1}]})";
    RunResult bad =
        Play(Shipped() + " " + Data() + " --headless --inputs " + (tmp / "bad.json").string());
    // Bad input exits with 2, unlike a lost level, which exits with 1. The message gives the path
    // of the faulty field within the JSON.
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("bad.json: /touches/0/phase: expected"), std::string::npos) << bad.err;
}

// A replay that runs out of seconds undecided says so before its fail line.
TEST_F(CliTest, AReplayWithoutAnOutcomeEndsWithATimeout) {
    std::ofstream(tmp / "idle.json") << R"({"seconds": 3, "touches": []})";
    RunResult r = Play(Shipped() + " " + Data() + " --headless --level 0 --trace - --inputs " +
                       (tmp / "idle.json").string());
    EXPECT_EQ(r.code, 1);
    // The trace numbers levels from 0 and the result line from 1. Both go to standard output here,
    // so comparing text positions compares the order in which they were written.
    const std::size_t timeout = r.out.find("\"event\":\"timeout\",\"level\":0");
    ASSERT_NE(timeout, std::string::npos) << r.out;
    EXPECT_LT(timeout, r.out.find("level 1: fail")) << r.out;
}

// A hand-played replay of the two-row level in which bay 0 once turned clean at 9.8 s without its
// car ever getting a path: it must now win, or fail with bay 0 never shown clean.
TEST_F(CliTest, TheTwoRowReplayNeverShowsAnUnreachableBayClean) {
    const fs::path replays = fs::path(PLOW_SOURCE_DIR) / "tests" / "app" / "cli" / "replays";
    const std::string assets =
        Assets({{"two_rows.json", Slurp(replays / "two_rows.json")}}, {"two_rows.json"});
    RunResult r = Play(assets + " " + Data() + " --headless --level 0 --trace - --inputs " +
                       (replays / "two_rows_slot0_unreachable.json").string());
    // Either outcome is accepted, so changes to the simulation may turn this replay into a win.
    // Only a loss is held to the rule that bay 0 was never reported clean.
    const bool won = r.out.find("level 1: win") != std::string::npos;
    if (!won) {
        EXPECT_NE(r.out.find("level 1: fail"), std::string::npos) << r.out;
        EXPECT_EQ(Count(r.out, "\"event\":\"slot_clean\",\"slot\":0"), 0) << r.out;
    }
}

TEST_F(CliTest, BadFlagsGiveOneErrorLineAndThePointerToHelp) {
    for (const char* args :
         {"--headless", "--headless --autoplay --level -1", "--headless --autoplay --level x",
          "--autoplay", "--headless --autoplay --inputs f.json", "--speed 3",
          "--headless --inputs f.json --level all", "--headless --autoplay --level 99",
          "--headless --autoplay --screenshot s.png", "--frames 3", "--screenshot s.png --frames 0",
          "--headless --autoplay --repeat 0", "--headless --autoplay --repeat x",
          "--headless --inputs f.json --repeat 2"}) {
        RunResult r = Play(Shipped() + " " + Data() + " " + args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out << r.err;
        // `rfind` with position 0 looks only at the start of the text, so this means "begins
        // with".
        EXPECT_EQ(r.err.rfind("plowpark: ", 0), 0u) << args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << args;
        // One line saying what is wrong; a command-line error adds where to read more.
        const bool parse = std::string(args).find("99") == std::string::npos;
        EXPECT_EQ(Count(r.err, "\n"), parse ? 2 : 1) << args << "\n" << r.err;
        if (parse) {
            EXPECT_NE(r.err.find("\nTry 'plowpark --help' for more information.\n"),
                      std::string::npos)
                << r.err;
        }
    }
    RunResult bogus = Play("--bogus");
    EXPECT_EQ(bogus.code, 2);
    EXPECT_EQ(bogus.err,
              "plowpark: unknown option '--bogus'\nTry 'plowpark --help' for more information.\n");
}

// Values after an equals sign or as the next argument, as GNU tools take them.
TEST_F(CliTest, ValuesMayFollowAnEqualsSign) {
    RunResult r = Play("--assets=" + std::string(PLOW_SOURCE_DIR) + "/assets --data-dir=" +
                       (tmp / "data").string() + " --level=3 --headless --autoplay");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("level 4: win"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << r.out;
}

TEST_F(CliTest, HelpDescribesTheGameItsOptionsAndWhereProgressIsKept) {
    RunResult r = Play("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    for (const char* part : {"Usage: plowpark ", "A puzzle game", "--level=N|all", "--verbose",
                             "--data-dir=DIR", "prefs.json", "Exit status"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    std::istringstream lines(r.out);
    // 79 characters fit an 80-column terminal without wrapping.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(CliTest, TheWindowOpensDrawsAndQuitsAfterAScreenshot) {
    // The offscreen video driver (set by ctest) gives a GL context without a display.
    const std::string shot = (tmp / "shot.png").string();
    RunResult window = Play(Shipped() + " " + Data() + " --screenshot " + shot + " --frames 20");
    EXPECT_EQ(window.code, 0) << window.out << window.err;
    // Only the file's existence is checked here; the pixels are compared in the scripted throw
    // test.
    EXPECT_TRUE(std::filesystem::exists(shot)) << window.out << window.err;
}

// A player's progress, kept in the user's data directory: runs that choose what they play never
// move it, and without --level the window reads it.
TEST_F(CliTest, RunsThatChooseTheirLevelLeaveThePlayersProgressAlone) {
    // Stands in for the user's data directory through XDG_DATA_HOME. These runs pass no
    // `--data-dir`, so the game uses its default place without reaching the real progress of
    // whoever runs the tests.
    const fs::path home = tmp / "xdg";
    fs::create_directories(home / "plowpark");
    const std::string stored = R"({"LevelIndex": 7, "LevelIndexPlayed": 31})";
    std::ofstream(home / "plowpark" / "prefs.json") << stored;
    // `PLOWPARK_BIN` is joined to its neighbours by the compiler, so it must be defined as a
    // string literal.
    const std::string env = "env XDG_DATA_HOME=" + home.string() + " " PLOWPARK_BIN " " + Shipped();
    for (const std::string& run : std::vector<std::string>{
             " --headless --autoplay --level 1", " --headless --autoplay --level all --repeat 1",
             " --level 2 --screenshot " + (tmp / "a.png").string() + " --frames 5"}) {
        RunResult r = Shell(env + run);
        EXPECT_EQ(r.code, 0) << run << r.out << r.err;
        // Compared as text, so even rewriting the same values in a different layout counts as a
        // change.
        EXPECT_EQ(Slurp(home / "plowpark" / "prefs.json"), stored) << run;
    }
    RunResult window =
        Shell(env + " --screenshot " + (tmp / "b.png").string() + " --frames 5 --trace -");
    EXPECT_EQ(window.code, 0) << window.out << window.err;
    // The stored index 7 appears unchanged because the trace also counts from 0.
    EXPECT_NE(window.out.find(R"("event":"level_loaded","level":7)"), std::string::npos)
        << window.out;
}

// With no display the window is refused with one line that names the headless command, at once,
// instead of running where nobody sees it.
TEST_F(CliTest, WithoutADisplayTheWindowExitsWithOneLine) {
    const auto start = std::chrono::steady_clock::now();
    // The variables are removed because the test's own environment may set them, the offscreen
    // driver included. `timeout` ends a window that opens anyway after 20 s with a code other than
    // 2, so the test fails instead of hanging.
    RunResult r =
        Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " PLOWPARK_BIN " " +
              Shipped() + " " + Data());
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("plowpark: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("plowpark --headless --autoplay"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("./play"), std::string::npos) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

// A screenshot run plays like a headless one: the same touches give the same picture, traced
// or not.
TEST_F(CliTest, ScreenshotsOfAScriptedThrowAreIdenticalAndTheWindowTraces) {
    std::ofstream(tmp / "throw.json") << R"({"seconds": 5, "touches": [
        {"t": 1.5, "phase": "began", "x": 270, "y": 300},
        {"t": 1.6, "phase": "moved", "x": 270, "y": 350},
        {"t": 1.8, "phase": "ended", "x": 270, "y": 405}]})";
    const std::string common = Shipped() + " --level 0 --frames 240 --inputs " +
                               (tmp / "throw.json").string() + " --screenshot ";
    const fs::path a = tmp / "a.png", b = tmp / "b.png", trace = tmp / "trace.jsonl";
    // Each run gets its own data folder, so the second can't be affected by what the first stored.
    // Only the first is traced, which makes the picture comparison cover tracing as well.
    RunResult first = Play(common + a.string() + " --data-dir " + (tmp / "d1").string() +
                           " --trace " + trace.string());
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    RunResult second = Play(common + b.string() + " --data-dir " + (tmp / "d2").string());
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    const std::string pa = Slurp(a), pb = Slurp(b);
    // Two missing screenshots would both read as empty and compare equal.
    EXPECT_FALSE(pa.empty());
    // A plain comparison in EXPECT_TRUE keeps the binary contents of the images out of the failure
    // message.
    EXPECT_TRUE(pa == pb) << "the two screenshots differ";
    const std::string t = Slurp(trace);
    EXPECT_NE(t.find("\"event\":\"level_loaded\""), std::string::npos) << t;
    EXPECT_NE(t.find("\"event\":\"launch\""), std::string::npos) << t;
}

// Each frame's GL work is waited for: a long windowed run takes no more memory than a short one.
TEST_F(CliTest, ALongWindowedRunKeepsItsMemory) {
    // Returns the peak resident memory of one fresh run, in kilobytes on Linux. It forks by itself
    // instead of using Shell because `wait4` reports the usage of exactly this child.
    auto peak_kb = [&](int frames) {
        // The sanitizer build holds freed memory back on purpose (its quarantine); without it the
        // figure is the program's own.
        const std::string cmd = std::string(
                                    "export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                    "quarantine_size_mb=0:thread_local_quarantine_size_kb=0; "
                                    "exec ") +
                                PLOWPARK_BIN + " " + Shipped() + " " + Data() + " --frames " +
                                std::to_string(frames) + " --screenshot " +
                                (tmp / "shot.png").string() + " >/dev/null 2>&1";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage {};
        EXPECT_EQ(::wait4(pid, &status, 0, &usage), pid);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << frames << " frames";
        return static_cast<double>(usage.ru_maxrss);
    };
    const double short_run = peak_kb(120);
    const double long_run = peak_kb(1200);
    // Ten times the frames may cost at most a fifth more memory: a short run of 100000 KB allows
    // 120000 KB. Memory kept for each frame would pile up well before that many frames are drawn.
    EXPECT_LE(long_run, 1.2 * short_run) << short_run << " KB, then " << long_run << " KB";
}

// Calls the parser directly, without a process or files, so it needs no fixture. The list holds
// the arguments alone, without the program name.
TEST(CliOptions, ParsesTheDocumentedForms) {
    auto o = plow::ParseCli({"--assets", "a", "--headless", "--autoplay", "--level", "all",
                             "--trace", "-", "--data-dir", "d"});
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(o->allLevels);
    EXPECT_EQ(o->trace, "-");
    EXPECT_EQ(*o->dataDir, "d");
    auto n = plow::ParseCli({"--headless", "--inputs", "t.json", "--level", "3"});
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n->level, 3);
    EXPECT_EQ(n->inputs, "t.json");
    auto eq = plow::ParseCli({"--headless", "--autoplay", "--level=all", "--trace=-", "-v"});
    ASSERT_TRUE(eq.ok());
    EXPECT_TRUE(eq->allLevels && eq->verbose);
    EXPECT_EQ(eq->trace, "-");
    // `says` is a fragment that the error text must contain, not the whole message.
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    // An empty value after the equals sign counts as missing, and a repeated option is caught even
    // when the two uses are spelled differently.
    for (const Bad& b : {
             Bad{{"--headless", "--autoplay", "--level"}, "--level needs a value"},
             Bad{{"--headless", "--autoplay", "--level="}, "--level needs a value"},
             Bad{{"--headless=1", "--autoplay"}, "'--headless' takes no value"},
             Bad{{"--level=1", "--level", "2"}, "--level is given more than once"},
             Bad{{"level"}, "unexpected argument 'level'"},
             Bad{{"-x"}, "unknown option '-x'"},
         }) {
        auto r = plow::ParseCli(b.args);
        // Must be fatal: the next line reads the error, which is there only when parsing failed.
        ASSERT_FALSE(r.ok()) << b.says;
        EXPECT_NE(r.error().expected.find(b.says), std::string::npos) << r.error().expected;
    }
}

}  // namespace
