// Progress against kills: the game is killed a hundred times at random moments around the save of
// a level change (found from its trace: the game-over state comes just before the win is saved),
// and again for leaks over a long session in one process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A running game whose standard output (the summary and the trace) is read line by line.
class Game {
  public:
    explicit Game(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            if (!std::freopen("/dev/null", "w", stderr)) ::_exit(126);
            std::vector<std::string> a = args;
            a.insert(a.begin(), PLOWPARK_BIN);
            std::vector<char*> argv;
            for (std::string& s : a) argv.push_back(s.data());
            argv.push_back(nullptr);
            ::execv(PLOWPARK_BIN, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Game() {
        Kill();
        if (fd_ >= 0) ::close(fd_);
    }
    // Reads until a line containing `what` (true) or the end of the output (false).
    bool WaitFor(const std::string& what) {
        for (;;) {
            const std::size_t nl = buf_.find('\n');
            if (nl != std::string::npos) {
                const std::string line = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                if (line.find(what) != std::string::npos) return true;
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buf_;
};

struct KillTest : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("plow_kill_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "levels");
        fs::copy_file(fs::path(PLOW_SOURCE_DIR) / "assets" / "levels" / "01_first_bay.json",
                      root / "assets" / "levels" / "a.json");
        // Two copies: the stored index alternates while the played count climbs.
        std::ofstream(root / "assets" / "levels" / "set.json")
            << R"({"levels": ["a.json", "a.json"]})";
    }
    void TearDown() override { fs::remove_all(root); }
    std::vector<std::string> Args() const {
        return {"--assets",   (root / "assets").string(),
                "--data-dir", (root / "data").string(),
                "--headless", "--autoplay",
                "--trace",    "-"};
    }
};

TEST_F(KillTest, KillsAroundTheLevelChangeSaveNeverCorruptOrRewindProgress) {
    const std::string kBeforeSave = "\"state\":\"GameOver\"";
    // One run to the end: how long from the line before the save to the process's exit.
    Clock::duration window;
    {
        Game g(Args());
        ASSERT_TRUE(g.WaitFor(kBeforeSave));
        const auto t0 = Clock::now();
        g.WaitFor("\n-never-");  // to the end of its output
        window = Clock::now() - t0;
        ASSERT_EQ(g.Wait(), 0);
    }
    const double windowUs =
        std::max(1000.0, std::chrono::duration<double, std::micro>(window).count());

    std::mt19937 rng(20261223);
    // Log-uniform from 1 us to the whole window: as many kills inside the save's few
    // microseconds to milliseconds as after it.
    std::uniform_real_distribution<double> logDelay(0.0, std::log(windowUs));
    int played = 2, advanced = 0, unchanged = 0, tmpLeft = 0;
    for (int k = 0; k < 100; ++k) {
        {
            Game g(Args());
            ASSERT_TRUE(g.WaitFor(kBeforeSave)) << "kill " << k;
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<long>(std::exp(logDelay(rng)))));
            g.Kill();
        }
        for (const auto& e : fs::directory_iterator(root / "data"))
            if (e.path().filename().string().rfind("prefs.json.tmp", 0) == 0) ++tmpLeft;
        const json p = json::parse(Slurp(root / "data" / "prefs.json"), nullptr, false);
        ASSERT_TRUE(p.is_object()) << "kill " << k << ": " << Slurp(root / "data" / "prefs.json");
        const int nowPlayed = p.value("LevelIndexPlayed", 1);
        ASSERT_GE(nowPlayed, played) << "kill " << k << ": progress went backwards";
        ASSERT_LE(nowPlayed, played + 1) << "kill " << k;
        // Both keys reach the disk together: the index always goes with the count.
        ASSERT_EQ(p.value("LevelIndex", 0), (nowPlayed - 1) % 2) << "kill " << k << ": " << p;
        (nowPlayed > played ? advanced : unchanged) += 1;
        played = nowPlayed;
    }
    std::printf(
        "100 kills within %.0f us of the save: %d after it, %d before it completed, %d "
        "left a temporary file\n",
        windowUs, advanced, unchanged, tmpLeft);
    EXPECT_GT(advanced, 0);
}

TEST_F(KillTest, TwentyPlaysInOneProcessEndCleanly) {
    // Under the sanitizer build the leak check runs at exit: a leak is a failed run.
    Game g({"--assets", std::string(PLOW_SOURCE_DIR) + "/assets", "--data-dir",
            (root / "data").string(), "--headless", "--autoplay", "--level", "12", "--repeat",
            "20"});
    EXPECT_TRUE(g.WaitFor("20 passed, 0 failed"));
    EXPECT_EQ(g.Wait(), 0);
}

}  // namespace
