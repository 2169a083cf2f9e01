#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/scratch_dir.h"

namespace skyflag::testing {

struct RunResult {
    int status = -1;      // exit status
    std::string console;  // standard output
    std::string errors;   // standard error
};

// Runs the real skyflag binary with `dir` as its working directory. Standard input holds `keyboard`, or is
// closed (/dev/null) when it is empty. The console and error outputs are captured outside the folder.
inline RunResult run_skyflag(const ScratchDir& dir, const std::string& keyboard = "") {
    ScratchDir io;
    io.write("stdin", keyboard);
    const std::string input = keyboard.empty() ? std::string("/dev/null") : io.path("stdin");
    const std::string command = "cd '" + dir.root().string() + "' && '" SKYFLAG_BINARY "' <'" + input + "' >'" +
                                io.path("stdout") + "' 2>'" + io.path("stderr") + "'";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = io.read("stdout");
    result.errors = io.read("stderr");
    return result;
}

}  // namespace skyflag::testing
