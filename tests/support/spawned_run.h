#pragma once

// A real program (skyflag unless told otherwise) started as a child process, for tests that act on a run while it
// goes on: signals, a keyboard held open, an output that is a pipe the test reads at its own pace, limits set before it starts.
// Nothing here depends on timing: the test waits for what it can see (console text, bytes of an output) and
// gives up only after a generous deadline, so a slow machine is never a failure.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace skyflag::testing {

constexpr auto kPatience = std::chrono::seconds(60);

struct SpawnOptions {
    std::string program = SKYFLAG_BINARY;
    std::vector<std::string> arguments;
    bool keyboardHeldOpen = false;         // standard input a pipe the test holds open; else the null device
    std::optional<rlim_t> fileSizeLimit;   // RLIMIT_FSIZE of the run, in bytes
    std::vector<int> ignoredSignals;       // ignored when the run starts, as nohup or a script's background job do
};

// How a process ended: its exit status, or the signal that ended it.
struct Ending {
    int status = -1;
    int signal = 0;
};

class SpawnedRun {
public:
    explicit SpawnedRun(const ScratchDir& dir, const SpawnOptions& options = {}) {
        const std::string directory = dir.root().string();
        const std::string out = io_.path("stdout"), err = io_.path("stderr");
        // Made before the fork: the child only calls what is safe between a fork and an exec.
        std::vector<char*> argv{const_cast<char*>(options.program.c_str())};
        for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int keyboard[2] = {-1, -1};
        if (options.keyboardHeldOpen && pipe2(keyboard, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            const int in = options.keyboardHeldOpen ? keyboard[0] : open("/dev/null", O_RDONLY);
            if (chdir(directory.c_str()) != 0 || dup2(in, 0) < 0) _exit(120);
            if (dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1) < 0) _exit(121);
            if (dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2) < 0) _exit(122);
            if (options.fileSizeLimit) {
                const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
            }
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);  // whatever the test was started with
            for (const int s : options.ignoredSignals) signal(s, SIG_IGN);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execv(argv[0], argv.data());
            _exit(124);
        }
        if (options.keyboardHeldOpen) {
            close(keyboard[0]);
            keyboard_ = keyboard[1];
        }
    }
    ~SpawnedRun() {
        if (keyboard_ >= 0) close(keyboard_);
        if (!ending_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    SpawnedRun(const SpawnedRun&) = delete;
    SpawnedRun& operator=(const SpawnedRun&) = delete;

    void send(int signal) const { kill(pid_, signal); }
    // Types a line on the keyboard held open.
    void type(const std::string& line) const {
        if (write(keyboard_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            throw std::runtime_error("keyboard");
        }
    }

    // Waits until the console shows `text`; false when the run ended first or the patience ran out.
    bool wait_for_console(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (console().find(text) == std::string::npos) {
            if (ended() || std::chrono::steady_clock::now() > deadline) return false;
            usleep(2000);
        }
        return true;
    }
    // Whether the process has ended (reaped at the first call that finds it so).
    bool ended() {
        if (ending_) return true;
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
        ending_ = ending_of(raw);
        return true;
    }
    // Waits for the end of the run; throws when the patience runs out (the run is then killed).
    Ending wait() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!ended()) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the run did not end");
            usleep(1000);
        }
        return *ending_;
    }

    std::string console() const { return io_.read("stdout"); }
    std::string errors() const { return io_.read("stderr"); }

private:
    static Ending ending_of(int raw) {
        Ending ending;
        if (WIFEXITED(raw)) ending.status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw)) ending.signal = WTERMSIG(raw);
        return ending;
    }

    ScratchDir io_;
    pid_t pid_ = -1;
    int keyboard_ = -1;
    std::optional<Ending> ending_;
};

// An output of a run made a named pipe that the test reads at its own pace. The pipe holds one page, so a run
// that has written more than the test has read waits until the test reads on: while the test holds back, the
// run is known to be still going, and has written at most a page more than the test has seen.
class PipedOutput {
public:
    PipedOutput(const ScratchDir& dir, const std::string& name) {
        if (mkfifo(dir.path(name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
        descriptor_ = open(dir.path(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the run's open does not wait
    }
    ~PipedOutput() { close(descriptor_); }
    PipedOutput(const PipedOutput&) = delete;
    PipedOutput& operator=(const PipedOutput&) = delete;

    // Reads until `count` bytes in all have come; false when the run closed the file first or the patience ran out.
    bool read_until(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (text_.size() < count && !closed_) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            read_some(count - text_.size());
        }
        return text_.size() >= count;
    }
    // Reads until the run closes the file (or ends); false when the patience ran out.
    bool read_to_end() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!closed_) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            read_some(1 << 16);
        }
        return true;
    }
    const std::string& text() const { return text_; }

private:
    // Waits a little for data; a hang-up with nothing left to read means the writer has closed the pipe. Before
    // the run opens the pipe, neither is reported.
    void read_some(std::size_t most) {
        pollfd ready{descriptor_, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0) return;
        char buffer[1 << 16];
        const ssize_t got = read(descriptor_, buffer, std::min(most, sizeof buffer));
        if (got > 0) text_.append(buffer, static_cast<std::size_t>(got));
        if (got == 0 && (ready.revents & POLLHUP) != 0) closed_ = true;
    }

    int descriptor_ = -1;
    std::string text_;
    bool closed_ = false;
};

}  // namespace skyflag::testing
