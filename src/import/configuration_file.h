#pragma once

#include <array>
#include <optional>
#include <string>

#include "configuration/configuration_writer.h"
#include "core/settings.h"
#include "import/quantity.h"

namespace skyflag {

// What the comments of a generated configuration say beyond the settings themselves.
struct ConfigurationNotes {
    std::string origin;      // what the data are: "12 BSRN station-to-archive files of station 12, converted"
    std::string siteSource;  // where the coordinates come from: "LR0004 of lin0116.dat", "--site"
    std::optional<double> elevation;
    std::string headerLines;   // what they are: "column titles"
    std::string wholeNumbers;  // what the whole numbers of a record are: "year, month, day, hour, minute"
    std::string reals;         // what its reals are: "GSW, DIF, DIR, ... -9999 where missing"
    std::array<std::string, kQuantityCount + 1> columnSources;  // by quantity number: the input's column, if any
    // By quantity number: why the input's column of a quantity left unmapped is not read, if it has one.
    std::array<std::string, kQuantityCount + 1> unmappedReasons;
    std::string pressureUnitNote;  // ", converted from Pa", or nothing
    std::string pyrgeometerUnit;   // how the unit of the pyrgeometer temperatures was found, where it was
};

// Writes skyflag.cnf by the one configuration writer, every entry followed by what it means here. Refuses
// (FatalError) a file that cannot be written.
void write_configuration(const std::string& path, const Settings& s, const ConfigurationNotes& notes);

}  // namespace skyflag
