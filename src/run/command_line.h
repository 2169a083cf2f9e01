#pragma once

#include <optional>
#include <string>
#include <vector>

namespace skyflag {

// Exit statuses of the command line, beside those of the run (0 processed to the end, 1 ended early, 2 fatal).
inline constexpr int kDirectoryStatus = 1;  // a -C directory cannot be entered
inline constexpr int kUsageStatus = 64;     // unknown option, option without its value, extra argument

// What the command line asks for. The arguments are read in order; the first help, version or fault decides.
struct CommandLine {
    enum class Action { Run, Help, Version, Fault };
    Action action = Action::Run;
    std::vector<std::string> directories;  // -C DIR in order, each entered from the one before
    std::string fault;                     // for Fault: what is wrong, e.g. "unknown option '-x'"
};

// Reads the arguments that follow the program name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// Does what the command line asks for before a run: shows the help or the version on standard output, a fault
// with the usage on standard error, or enters the directories. Returns the exit status when the program ends
// here, nothing when the run goes on in the directory entered.
std::optional<int> act_before_run(const CommandLine& commandLine);

}  // namespace skyflag
