#pragma once
// SIGTERM and SIGINT as a request to stop, for runs without a window (the window hears them as
// its own quit): while a StopSignal lives, either signal only records its number, and the run
// polls received() between frames, stops cleanly, saves, and exits with ExitCode().
#include <csignal>

namespace plow {

class StopSignal {
  public:
    StopSignal();   // installs the handlers
    ~StopSignal();  // puts the previous ones back
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // The signal's number once one has come, else 0.
    static int received();
    // 128 + the signal's number, as a shell reports a process the signal ended.
    static int ExitCode() { return 128 + received(); }

  private:
    struct sigaction oldTerm_ {};
    struct sigaction oldInt_ {};
};

}  // namespace plow
