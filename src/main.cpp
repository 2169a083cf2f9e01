// skyflag: quality control of surface broadband radiation measurements. Started in a working directory that
// holds skyflag.cnf and skyflag.dir (or given one with -C DIR); see skyflag --help.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "run/command_line.h"
#include "run/run_driver.h"
#include "textio/fatal_error.h"
#include "textio/standard_descriptors.h"

namespace {

// Every failure that ends the run at once, the program's own fatal errors and any other (memory running out, say),
// takes the same way out: the outputs were closed on whole lines while the stack unwound.
int end_by_failure(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    return 2;
}

void say_if_console_lost(const skyflag::Console& console) {
    if (!console.lost()) return;
    std::fprintf(stderr, "skyflag: standard output could not be written (its reader ended early); the run went on "
                         "without it, and its files are whole\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    skyflag::open_closed_standard_descriptors();
    const skyflag::CommandLine commandLine = skyflag::parse_command_line({argv + (argc > 0), argv + argc});
    if (const auto status = skyflag::act_before_run(commandLine)) return *status;

    skyflag::Console console;
    int status = 2;
    try {
        status = skyflag::run_skyflag(console);
    } catch (const skyflag::FatalError& error) {
        status = end_by_failure(error.what());
    } catch (const std::bad_alloc&) {
        status = end_by_failure("skyflag: out of memory; the outputs hold the whole lines written before");
    } catch (const std::exception& error) {
        const std::string message = std::string("skyflag: unexpected failure (") + error.what() +
                                    "); the outputs hold the whole lines written before";
        status = end_by_failure(message.c_str());
    }
    say_if_console_lost(console);
    return status;
}
