/*
 * Forks a child for each play and gets its SimResult back as raw bytes through a pipe. Children
 * start in job order and the oldest is always collected first, so a slow one delays the start of
 * the next. PlayScore turns a result into one number for sorting.
 */
#include "app/solver/play_pool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace plow {

std::vector<SimResult> RunPlays(const LevelData& level, const std::vector<PlayJob>& work,
                                int parallel) {
    std::vector<SimResult> out(work.size());
    struct Running {
        pid_t pid;
        int fd;
        std::size_t index;
    };
    std::vector<Running> running;
    std::size_t next = 0;
    auto reap = [&](Running& r) {
        SimResult res;
        std::size_t got = 0;
        // A read may return only part of the result. End of file before the full size means the
        // child died, and the default result stays.
        while (got < sizeof res) {
            ssize_t n = read(r.fd, reinterpret_cast<char*>(&res) + got, sizeof res - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        close(r.fd);
        waitpid(r.pid, nullptr, 0);
        if (got == sizeof res) out[r.index] = res;
    };
    while (next < work.size() || !running.empty()) {
        while (next < work.size() && static_cast<int>(running.size()) < parallel) {
            int fds[2];
            if (pipe(fds) != 0) return out;
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const PlayJob& j = work[next];
                SimResult r = Simulate(level, j.throws, j.until, j.toWin, j.firstFrame);
                ssize_t w = write(fds[1], &r, sizeof r);
                (void)w;
                // _exit skips the exit handlers and stream buffers copied from the parent.
                _exit(0);
            }
            // While the parent held this end open, the read would never see end of file.
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        reap(running.front());
        running.erase(running.begin());
    }
    return out;
}

double PlayScore(const SimResult& r) {
    // A win with 2 charges left scores 2000002, a completion with 5 left 1000005.
    if (r.won) return 2e6 + r.chargesLeft;
    if (r.complete) return 1e6 + r.chargesLeft;
    if (r.lost) return -1e6;  // nothing can follow a lost level
    // Closer to a slot still to clean is better: a throw that misses still sets up the next one.
    return r.cleaned * 100.0 + r.reachable * 100.0 + r.cleanSum * 0.5 - 2.0 * r.nearestDirty;
}

}  // namespace plow
