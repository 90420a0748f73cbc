#pragma once
// The game as a child process: started with its arguments (and extra environment), its standard
// output and error going to files, waited for with a deadline so a game that blocks fails the
// test instead of hanging it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace plowtest {

struct GameOutcome {
    int code = -1;         // the exit code; -1 when it did not exit on its own
    int signal = 0;        // the signal that ended it, if one did (SIGKILL at the deadline)
    bool blocked = false;  // still running at the deadline
    std::string out, err;
};

class GameProcess {
  public:
    // Runs PLOWPARK_BIN with `args`, writing <dir>/<name>.out and .err. `env` entries are
    // "NAME=value" ("NAME=" unsets); `asNobody` drops root to the unprivileged user first.
    GameProcess(const std::filesystem::path& dir, const std::string& name,
                std::vector<std::string> args, const std::vector<std::string>& env = {},
                bool asNobody = false)
        : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
        const int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), PLOWPARK_BIN);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(o, 1);
            ::dup2(e, 2);
            for (const std::string& v : env) {
                const std::size_t eq = v.find('=');
                if (eq + 1 == v.size())
                    ::unsetenv(v.substr(0, eq).c_str());
                else
                    ::setenv(v.substr(0, eq).c_str(), v.substr(eq + 1).c_str(), 1);
            }
            if (asNobody && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(126);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(PLOWPARK_BIN, argv.data());
            ::_exit(127);
        }
        ::close(o);
        ::close(e);
    }
    ~GameProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    void Signal(int sig) const { ::kill(pid_, sig); }
    // The standard output so far.
    std::string Out() const { return Read(out_); }

    // Waits for the end, killing the game if it runs past `seconds`.
    GameOutcome Wait(int seconds = 60) {
        GameOutcome r;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                r.blocked = true;
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        if (!r.blocked && WIFEXITED(status)) r.code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        r.out = Read(out_);
        r.err = Read(err_);
        return r;
    }

  private:
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
};

// How many times `what` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace plowtest
