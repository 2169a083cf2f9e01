#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "core/settings.h"
#include "textio/record_stream.h"

namespace skyflag {

// A real as a configuration holds it: the shortest decimal text that reads back as the same number, with a point
// ("1150.0", "0.008", "-33.123456789012"; "1e-05" where the exponent form is shorter).
std::string configuration_real(double value);

// The comment written beside an entry, by its number (1 the data directory .. 63 enum, 64 on the extra columns).
using EntryComment = std::function<std::string(int entry)>;

// Settings that a configuration file cannot hold so that it reads back the same; the message names the entry.
class UnwritableSetting : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Writes the settings as skyflag.cnf, one line per entry in the fixed order: the entry's values, then from column
// 16 on (or two blanks after values that reach it) its comment; the data directory ends in "*", which starts the
// comment; each extra column is its column, a blank and its title. Read back, the file gives these settings
// (the date and time columns that the layouts do not read are not written, and read back as 0). Throws
// UnwritableSetting for a data directory with a "*", a line end, blanks at its end or more than 199 characters,
// an extra column whose column, blank and title pass 12 characters or whose title starts with a blank, and a real
// that is not a finite number.
void write_configuration(RecordSink& file, const Settings& settings, const EntryComment& comment);

}  // namespace skyflag
