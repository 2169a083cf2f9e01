#pragma once

#include <string>

#include "core/settings.h"
#include "textio/console.h"
#include "textio/record_stream.h"

namespace skyflag {

enum class ConfigOutcome { Read, CheckFailed };

// The echo log: each entry of the configuration as it was understood, written while it is read.
inline constexpr char kConfigEchoLog[] = "SkyFlag.cnfread";

// Reads every entry of the configuration file in its fixed order, writing each entry's echo line to the echo
// log right after it, with the checks at their fixed points. A failed check has shown its message and paused;
// the run then ends. End of file or an unreadable value before the extra-column lines is a fatal error, whose
// message names the line and the entry (numbered as in skyflag.cnf(5)).
// After a failed check, `failedCheck` (when given) says in a few words which one failed.
ConfigOutcome read_configuration(LineSource& configuration, RecordSink& echoLog, Console& console, Settings& settings,
                                 std::string* failedCheck = nullptr);

}  // namespace skyflag
