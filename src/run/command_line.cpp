/*
 * Turns the program arguments into a CommandLine and carries out what has to happen before a run.
 * parse_command_line only collects: it gathers the directories and stops at the first help,
 * version or fault. act_before_run then prints or changes the working directory, and its optional
 * result tells the caller whether to end with a status or go on. Call it before opening files by
 * relative name, since chdir moves the whole process.
 */
#include "run/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "run/example_folder.h"
#include "skyflag_version.h"

namespace skyflag {

namespace {

constexpr std::string_view kUsage = "usage: skyflag [-C DIR] [-h | --help] [--version]";

constexpr std::string_view kHelp = R"(Usage: skyflag [-C DIR]
       skyflag -h | --help | --version

Quality control of surface broadband radiation measurements. skyflag runs in a
working directory and reads there
  skyflag.cnf       the configuration, one entry per line (see skyflag.cnf(5))
  skyflag.dir       the file list: one data file per line, looked up under the
                    data directory named on the configuration's first line
and writes there
  skyflag.asc       one row of test counts per data file (see skyflag.asc(5))
  SkyFlag.cnfread   the configuration as it was understood
  skyflag.all       all accepted records of the run (when aflg > 0)
  *.q*              the accepted records of each data file (when dyflg > 0)
  tmp_date.asc      the last date used to name an output
It asks the operator only when something is wrong; with standard input closed
(skyflag </dev/null) it never waits. A reader of standard output that goes away
(skyflag | head) ends only the console: the run goes on, its files whole.

Options:
  -C DIR, --directory=DIR  run in DIR as if started there (repeated: each DIR
                           is entered from the one before)
  -h, --help               show this help and exit
      --version            show the version and exit

Exit status:
  0   the file list was processed to its end (or help or version shown)
  1   the run ended early: skyflag.cnf or skyflag.dir could not be opened, a
      configuration check failed, a date or time layout is invalid, or the
      operator ended the run; or a -C directory could not be entered, or
      another run is working in the directory (nothing touched); the cause
      is named on standard error
  2   fatal error (a file that cannot be read or written, an unreadable
      number, a line longer than 1 MiB), named on standard error with the
      file and, where known, the line
  64  wrong command line: unknown option, -C without DIR, or an argument
Interrupted by SIGINT, SIGTERM or SIGHUP, it writes out every complete record,
says how far it got, and ends by that same signal (a shell shows 128 + N).
)";


void show_help() {
    // The precision bounds the output by the view's size, so printf does not depend on a
    // terminating zero. The text already ends in a newline, so the one in the format leaves a
    // blank line before the example.
    std::printf("%.*s\n", static_cast<int>(kHelp.size()), kHelp.data());
    std::printf("Example: a complete working directory to copy and run skyflag in:\n  %s\n",
                example_folder().c_str());
    std::printf("Manual: man skyflag (the run), man skyflag.cnf (every configuration entry), man skyflag.asc\n"
                "(every test counter).\n");
}

// Starts from a fresh CommandLine, so directories gathered before the fault are dropped; action()
// does the same for help and version.
CommandLine fault(std::string text) {
    CommandLine commandLine;
    commandLine.action = CommandLine::Action::Fault;
    commandLine.fault = std::move(text);
    return commandLine;
}

CommandLine action(CommandLine::Action what) {
    CommandLine commandLine;
    commandLine.action = what;
    return commandLine;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // No plain argument is accepted, and a lone "-" or an empty string counts as one. After
        // "--" whatever follows ends here too, even "--help".
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            return fault("unexpected argument '" + argument + "'");
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            return action(CommandLine::Action::Help);
        } else if (argument == "--version") {
            return action(CommandLine::Action::Version);
        } else if (argument == "-C" || argument == "--directory") {
            if (i + 1 == arguments.size()) return fault("option '" + argument + "' needs a directory");
            // Takes the next argument unseen and steps over it, so "-C --help" names a directory
            // called "--help".
            commandLine.directories.push_back(arguments[++i]);
        } else if (argument.starts_with("-C")) {
            // The bare "-C" was caught above, so at least one character remains: "-Cdata" gives
            // "data".
            commandLine.directories.push_back(argument.substr(2));
        } else if (argument.starts_with("--directory=")) {
            // "--directory=" with nothing after it stores an empty name, which chdir later
            // refuses.
            commandLine.directories.push_back(argument.substr(std::string_view("--directory=").size()));
        } else {
            return fault("unknown option '" + argument + "'");
        }
    }
    return commandLine;
}

std::optional<int> act_before_run(const CommandLine& commandLine) {
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        show_help();
        return 0;
    case CommandLine::Action::Version:
        std::printf("skyflag %s\n", kSkyflagVersion);
        return 0;
    case CommandLine::Action::Fault:
        std::fprintf(stderr, "skyflag: %s; %.*s\n", commandLine.fault.c_str(), static_cast<int>(kUsage.size()),
                     kUsage.data());
        return kUsageStatus;
    case CommandLine::Action::Run:
        // Only a run leaves the switch; the other actions have returned without touching the
        // working directory.
        break;
    }
    for (const std::string& directory : commandLine.directories) {
        // Entered one after another, so "-C a -C b" ends in a/b. A failure at the second leaves
        // the process in a, and the status returned ends the program there.
        if (chdir(directory.c_str()) != 0) {
            std::fprintf(stderr, "skyflag: cannot enter directory '%s': %s\n", directory.c_str(),
                         std::strerror(errno));
            return kDirectoryStatus;
        }
    }
    return std::nullopt;
}

}  // namespace skyflag
