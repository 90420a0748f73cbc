/*
 * Turns SIGTERM and SIGINT into a number the run can poll: the constructor clears it and installs
 * the handler, the destructor restores the saved actions.
 */
#include "app/cli/stop_signal.h"

namespace plow {

namespace {
volatile std::sig_atomic_t gReceived = 0;

extern "C" void RecordStop(int signal) {
    gReceived = signal;
}
}  // namespace

StopSignal::StopSignal() {
    gReceived = 0;
    struct sigaction sa {};
    sa.sa_handler = RecordStop;
    sigemptyset(&sa.sa_mask);
    // Restartable system calls resume after the handler instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, &oldTerm_);
    ::sigaction(SIGINT, &sa, &oldInt_);
}

StopSignal::~StopSignal() {
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    ::sigaction(SIGINT, &oldInt_, nullptr);
}

int StopSignal::received() {
    return gReceived;
}

}  // namespace plow
