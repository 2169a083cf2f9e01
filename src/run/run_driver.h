#pragma once

#include "textio/console.h"

namespace skyflag {

// One run in the working directory: the summary file, the configuration and its echo log, the combined output,
// then every data file of the file list. Returns the exit status: 0 when the file list was processed to its
// end, 1 for every other end of the run (a file that could not be opened, a failed configuration check, an
// invalid date or time layout, the operator's answer to end, another run holding the working directory's lock).
// Fatal file errors are thrown as FatalError. A run stopped by SIGINT, SIGTERM or SIGHUP does not return: after
// its clean-up the process ends by that signal. Each early end (status 1) is also explained in one line on standard
// error, and doubtful settings are warned of there. The console is flushed before the function returns or throws.
int run_skyflag(Console& console);

}  // namespace skyflag
