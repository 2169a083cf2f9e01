// skyflag: quality control of surface broadband radiation measurements. Started without arguments in a working
// directory that holds skyflag.cnf and skyflag.dir.
#include <cstdio>

#include "run/run_driver.h"
#include "textio/fatal_error.h"

int main() {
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
