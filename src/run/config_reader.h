#pragma once

#include "core/settings.h"
#include "textio/console.h"
#include "textio/record_stream.h"

namespace skyflag {

enum class ConfigOutcome { Read, CheckFailed };

// Reads every entry of the configuration file in its fixed order, writing each entry's echo line to the echo
// log right after it, with the checks at their fixed points. A failed check has shown its message and paused;
// the run then ends. End of file or an unreadable value before the extra-column lines is a fatal error.
ConfigOutcome read_configuration(LineSource& configuration, RecordSink& echoLog, Console& console, Settings& settings);

}  // namespace skyflag
