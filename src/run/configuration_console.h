#pragma once

#include "configuration/configuration_reader.h"
#include "textio/console.h"

namespace skyflag {

// What the run's console shows of the configuration it read: the data directory (each blank removed before its
// "*", then the directory), every limit row in the wrong order, and the boxed message of a failed check followed by
// the pause. A fault is not shown here: it ends the run as a fatal error.
void show_configuration_read(Console& console, const ConfigurationRead& read);

}  // namespace skyflag
