#pragma once

#include <stdexcept>
#include <string>

#include "core/settings.h"

namespace skyflag {

// A configuration file that the run would refuse: the message the run shows (a failed check's box, or the
// fatal error naming the file).
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings of a configuration file as the run reads them (before they are derived), with its checks; no
// echo log is written and nothing is shown. Throws ConfigurationError.
Settings read_settings_file(const std::string& path);

// The settings skyflag-import writes for a station at the site (elevation in metres, NaN when unknown), for data
// files of 13 reals a1..a13 in their order after year, month, day, hour and minute in UTC.
Settings settings_for_site(double latitude, double longitude, double elevation);

}  // namespace skyflag
