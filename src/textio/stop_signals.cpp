#include "textio/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace skyflag {

namespace {

// A signal handler reaches no object, only global state, and this is the one piece of it in the program: the
// number of the first stop signal received. A lock-free atomic, so that the handler may set it and the record
// cycle read it at every record boundary, on whichever thread the handler ran.
std::atomic<int> g_stopRequest{0};
static_assert(std::atomic<int>::is_always_lock_free);

void set_disposition(int signal, void (*handler)(int), struct sigaction* previous = nullptr) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

// Replaces the keyboard (standard input) by the null device. A read waiting for the operator is restarted after
// the handler (SA_RESTART), on the null device, so it ends at once with the end of the input, as every later
// read does: a wait ends, a prompt reads as "end the run".
void close_keyboard() {
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0) return;
    dup2(null, STDIN_FILENO);
    close(null);
}

// Calls only functions that are safe in a signal handler.
extern "C" void on_stop_signal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    if (g_stopRequest.compare_exchange_strong(none, signal)) {
        close_keyboard();
    } else {
        // A second signal while the run finishes ends it at once: the signal is taken as if never caught when
        // the handler returns (it is blocked until then).
        set_disposition(signal, SIG_DFL);
        raise(signal);
    }
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals() {
    g_stopRequest.store(0);
    struct sigaction action{};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);  // one handler at a time
    action.sa_flags = SA_RESTART;  // reads and writes go on; the record cycle looks at the request
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], nullptr, &previous_[i]);
        // A signal ignored at the start (nohup, a background job of a script) stays ignored.
        if (previous_[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
    }
    set_disposition(SIGXFSZ, SIG_IGN, &previousFileSize_);
    set_disposition(SIGPIPE, SIG_IGN, &previousPipe_);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
    sigaction(SIGXFSZ, &previousFileSize_, nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
}

StopRequest StopSignals::request() const { return StopRequest(g_stopRequest); }

int StopSignals::received() const { return g_stopRequest.load(); }

void StopSignals::end_by_received_signal(const std::string& message) {
    const int signal = received();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(nullptr);
    set_disposition(signal, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
    std::_Exit(128 + signal);  // not reached: the default action of each stop signal ends the process
}

}  // namespace skyflag
