/*
 * Runs parse_command_line over a table of argument lists and compares the action, the directories
 * and the fault text. Arguments are read from left to right, and the first help, version or fault
 * ends the reading, so later arguments no longer matter.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace skyflag {
namespace {

using Action = CommandLine::Action;

TEST(ParseCommandLine, ActionsDirectoriesAndFaults) {
    // A bare -C takes the next argument as its value whatever it looks like, so "-d" and "--help"
    // can be directories. Long options must match in full: "--dir" is not accepted for
    // "--directory".
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::vector<std::string> directories;
        std::string fault;
    } cases[] = {
        {{}, Action::Run, {}, ""},
        {{"--"}, Action::Run, {}, ""},
        {{"-C", "a b"}, Action::Run, {"a b"}, ""},
        {{"-Ca", "--directory=b", "--directory", "c", "-C", "-d"}, Action::Run, {"a", "b", "c", "-d"}, ""},
        {{"-C", "--help"}, Action::Run, {"--help"}, ""},  // the value of -C, as make and git read it
        {{"-C", ""}, Action::Run, {""}, ""},              // refused when entered
        {{"-h"}, Action::Help, {}, ""},
        {{"-C", "a", "--help", "-x"}, Action::Help, {}, ""},  // the first answer decides
        {{"--version", "extra"}, Action::Version, {}, ""},
        {{"-x", "--help"}, Action::Fault, {}, "unknown option '-x'"},
        {{"--help=all"}, Action::Fault, {}, "unknown option '--help=all'"},
        {{"--dir=a"}, Action::Fault, {}, "unknown option '--dir=a'"},
        {{"a"}, Action::Fault, {}, "unexpected argument 'a'"},
        {{"--", "--help"}, Action::Fault, {}, "unexpected argument '--help'"},
        {{"-C"}, Action::Fault, {}, "option '-C' needs a directory"},
    };
    for (const Case& c : cases) {
        const CommandLine commandLine = parse_command_line(c.arguments);
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(commandLine.action, c.action) << shown;
        // For help, version and faults the list is expected to be empty, even if directories were
        // read before.
        EXPECT_EQ(commandLine.directories, c.directories) << shown;
        EXPECT_EQ(commandLine.fault, c.fault) << shown;
    }
}

}  // namespace
}  // namespace skyflag
