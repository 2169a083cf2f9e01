#pragma once

#include <array>
#include <atomic>
#include <csignal>
#include <string>

namespace skyflag {

// A request to stop early, looked at where the program can stop with whole outputs. It is set from a signal
// handler (to the signal's number), hence a lock-free atomic. A request made of nothing is never made.
class StopRequest {
public:
    StopRequest() = default;
    explicit StopRequest(const std::atomic<int>& signal) : signal_(&signal) {}
    bool made() const { return signal_ != nullptr && signal_->load(std::memory_order_relaxed) != 0; }

private:
    const std::atomic<int>* signal_ = nullptr;
};

// The signals an operator, a shutdown or a job scheduler sends to end a program early (SIGINT, SIGTERM, SIGHUP)
// ask it to stop at the next point where its outputs are whole: a run at the next record boundary, so that every
// output ends with a whole line; an import before its next block of input, so that it can remove what it staged.
// While an object of this class lives:
// - each of the three that was not ignored when it was made is caught: the first one sets the stop request and
//   makes the keyboard read as closed (a wait for the operator ends, a prompt reads as "end the run"); a second
//   one ends the process at once, by that signal;
// - SIGXFSZ is ignored, so that a file-size limit reached in the middle of a run is a failed write (error 9)
//   instead of the end of the process;
// - SIGPIPE is ignored, so that a reader of standard output that goes away early (`skyflag | head`) makes a
//   failed console write instead of ending the process with its outputs cut short.
// The signal dispositions found at the start are restored when the object goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The request the first stop signal makes.
    StopRequest request() const;
    // The number of the signal that asked the run to stop; 0 while none came.
    int received() const;

    // After the clean-up of a stopped run: shows `message` on standard error, writes what the standard streams
    // hold, and ends the process by the signal received, as if it had not been caught, so that a calling shell
    // or scheduler sees the run killed by it.
    [[noreturn]] void end_by_received_signal(const std::string& message);

private:
    static constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, kStopSignals.size()> previous_{};
    struct sigaction previousFileSize_{};
    struct sigaction previousPipe_{};
};

}  // namespace skyflag
