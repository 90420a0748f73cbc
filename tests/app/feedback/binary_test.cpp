// The shipped executable: it cannot open a network connection, and the attribution key never
// leaves its setting, whatever the run writes (data directory, trace, output, log).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// Runs the built executable through the shell and judges it from outside: first by the symbols it
// imports, then by what a headless autoplay of level 0 prints and leaves on disk. Shell captures a
// command's output, and KeyRun builds the command line and gathers the written files under one
// temporary directory. The key goes in through the environment or the settings file, and the tests
// then search the output and the files for it. Runs within one test share the data and trace
// paths, so a later run finds what an earlier one left unless the test clears it.
constexpr const char* kKey = "Q7W3ERTY9UIOPAS2DFGHJKLZXC4VBNM8";

using plowtest::ReadFile;

std::string Shell(const std::string& cmd, int* code = nullptr) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    // Appending by the count read, not as a C string, keeps zero bytes and a short last block; a
    // read of 0 ends the loop.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    // pclose returns a wait status, not the exit code, so it is decoded first; a shell ended by a
    // signal gives -1.
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(Binary, ImportsNoNetworkCalls) {
    int code = -1;
    const std::string symbols = Shell(std::string("nm -D --undefined-only ") + PLOWPARK_BIN, &code);
    ASSERT_EQ(code, 0);
    ASSERT_NE(symbols.find("SDL_"), std::string::npos);  // nm did list the imports
    const std::set<std::string> network = {"socket", "connect", "getaddrinfo", "gethostbyname",
                                           "sendto", "send",    "recv",        "recvfrom"};
    std::istringstream lines(symbols);
    for (std::string line; std::getline(lines, line);) {
        // The name is the last field of an nm line, cut before any version suffix: "U socket@LIBC"
        // gives "socket@LIBC", then "socket". Without an '@' the whole field stays.
        std::string name = line.substr(line.find_last_of(' ') + 1);
        name = name.substr(0, name.find('@'));
        EXPECT_EQ(network.count(name), 0u) << line;
    }
}

struct KeyRun : ::testing::Test {
    plowtest::TempDir temp{"plow_key"};
    const fs::path tmp = temp.path();
    // Written walks this directory, and the iterator throws if it does not exist.
    void SetUp() override { fs::create_directories(tmp / "data"); }
    // Plays level 0 headless with a trace; returns stdout + stderr.
    std::string Play(const std::string& env, const std::string& flags = "") {
        // env stands before the program, so it can be an assignment or "env -u NAME", which drops
        // a value inherited from the test's own environment.
        const std::string cmd =
            env + " " + PLOWPARK_BIN + " " + flags + " --assets " + PLOW_SOURCE_DIR +
            "/assets --headless --autoplay --level 0 --data-dir " + (tmp / "data").string() +
            " --trace " + (tmp / "trace").string() + " 2>&1";
        return Shell(cmd);
    }
    // Every file the run wrote, but the player's own settings file.
    std::string Written() {
        // The match is on the exact file name, so attribution.jsonl is still searched.
        std::string all = ReadFile(tmp / "trace");
        for (const auto& e : fs::recursive_directory_iterator(tmp / "data"))
            if (e.is_regular_file() && e.path().filename() != "attribution.json")
                all += ReadFile(e.path());
        return all;
    }
};

TEST_F(KeyRun, AValidKeyIsUsedButNeverWrittenLoggedOrTraced) {
    const std::string output = Play(std::string("PLOWPARK_ATTRIBUTION_KEY=") + kKey);
    // A run that never started would print no key either, so the pass is checked as well.
    EXPECT_NE(output.find("1 passed"), std::string::npos) << output;
    EXPECT_EQ(output.find(kKey), std::string::npos);
    EXPECT_EQ(Written().find(kKey), std::string::npos);
    // The key did its work: one connection recorded; the trace shows the sounds and haptics.
    EXPECT_EQ(ReadFile(tmp / "data" / "attribution.jsonl"),
              "{\"event\":\"connect\",\"connection\":1}\n");
    const std::string trace = ReadFile(tmp / "trace");
    EXPECT_NE(trace.find(R"("event":"haptic","preset":"MediumImpact")"), std::string::npos);
    EXPECT_NE(trace.find(R"("event":"sound","cue":"launch")"), std::string::npos);
    EXPECT_NE(trace.find(R"("event":"sound","cue":"win")"), std::string::npos);

    // From the settings file instead: the same.
    fs::remove_all(tmp / "data");
    fs::create_directories(tmp / "data");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(tmp / "data" / "attribution.json") << "{\"key\": \"" << kKey << "\"}";
    const std::string again = Play("env -u PLOWPARK_ATTRIBUTION_KEY");
    EXPECT_EQ(again.find(kKey), std::string::npos);
    EXPECT_EQ(Written().find(kKey), std::string::npos);
    EXPECT_TRUE(fs::exists(tmp / "data" / "attribution.jsonl"));
}

TEST_F(KeyRun, AMalformedKeyTurnsAttributionOffWithOneLineThatDoesNotEchoIt) {
    // The valid key in lower case: letter case alone makes it malformed.
    const std::string bad = "q7w3erty9uiopas2dfghjklzxc4vbnm8";
    const std::string output = Play("PLOWPARK_ATTRIBUTION_KEY=" + bad);
    EXPECT_NE(output.find("1 passed"), std::string::npos) << output;
    EXPECT_NE(output.find("PLOWPARK_ATTRIBUTION_KEY: the key setting is malformed"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("attribution is off"), std::string::npos);
    EXPECT_EQ(output.find(bad), std::string::npos);
    EXPECT_EQ(Written().find(bad), std::string::npos);
    EXPECT_FALSE(fs::exists(tmp / "data" / "attribution.jsonl"));

    // No key is the usual case: said only when asked for.
    const std::string none = Play("env -u PLOWPARK_ATTRIBUTION_KEY");
    EXPECT_EQ(none.find("attribution"), std::string::npos) << none;
    const std::string verbose = Play("env -u PLOWPARK_ATTRIBUTION_KEY", "--verbose");
    EXPECT_NE(verbose.find("attribution: no key set"), std::string::npos) << verbose;
}

}  // namespace
