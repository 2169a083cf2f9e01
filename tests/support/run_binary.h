#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace skyflag::testing {

struct RunResult {
    int status = -1;      // exit status
    std::string console;  // standard output
    std::string errors;   // standard error
};

// The text quoted for the shell, as one word.
inline std::string shell_word(const std::string& text) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Runs a program with `dir` as its working directory and the given command-line arguments. Standard input holds
// `keyboard`, or is closed (/dev/null) when it is empty. The console and error outputs are captured outside the
// folder.
inline RunResult run_program(const std::string& binary, const ScratchDir& dir, const std::string& keyboard,
                             const std::vector<std::string>& arguments) {
    ScratchDir io;
    io.write("stdin", keyboard);
    const std::string input = keyboard.empty() ? std::string("/dev/null") : io.path("stdin");
    std::string command = "cd ";
    command += shell_word(dir.root().string());
    command += " && ";
    command += shell_word(binary);
    for (const std::string& argument : arguments) command.append(" ").append(shell_word(argument));
    command += " <'" + input + "' >'" + io.path("stdout") + "' 2>'" + io.path("stderr") + "'";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = io.read("stdout");
    result.errors = io.read("stderr");
    return result;
}

// Runs the real skyflag binary (see run_program).
inline RunResult run_skyflag(const ScratchDir& dir, const std::string& keyboard = "",
                             const std::vector<std::string>& arguments = {}) {
    return run_program(SKYFLAG_BINARY, dir, keyboard, arguments);
}

}  // namespace skyflag::testing
