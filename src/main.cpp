// skyflag: quality control of surface broadband radiation measurements. Started in a working directory that
// holds skyflag.cnf and skyflag.dir (or given one with -C DIR); see skyflag --help.
#include <cstdio>

#include "run/command_line.h"
#include "run/run_driver.h"
#include "textio/fatal_error.h"

int main(int argc, char* argv[]) {
    const skyflag::CommandLine commandLine = skyflag::parse_command_line({argv + (argc > 0), argv + argc});
    if (const auto status = skyflag::act_before_run(commandLine)) return *status;

    skyflag::Console console;
    try {
        const int status = skyflag::run_skyflag(console);
        std::fflush(stdout);
        return status;
    } catch (const skyflag::FatalError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
