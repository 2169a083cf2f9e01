/*
 * Decides between kelvin and degrees Celsius from the first temperature taken, and keeps the
 * lowest and highest for the explanation. Values come in through take() while a file is read;
 * agree() then merges the file's result into that of the run. The three optional values are set
 * together, so first_ alone tells whether there is anything to report.
 */
#include "import/surfrad/pyrgeometer_unit.h"

#include <algorithm>

#include "import/configuration_file.h"
#include "import/import_error.h"

namespace skyflag {

namespace {

bool kelvin(double value) { return value >= PyrgeometerUnit::kKelvinFrom; }

std::string unit_text(double value) { return kelvin(value) ? "kelvin" : "degrees Celsius"; }

}  // namespace

void PyrgeometerUnit::take(double value, std::string_view name, const std::string& file, long line) {
    if (!first_) {
        first_ = low_ = high_ = value;
        firstFile_ = file;
        firstLine_ = line;
        return;
    }
    // What is compared is the side of 100, not the value: after 21.5 a reading of 99.9 is taken
    // and one of 295.1 refused. So low_ and high_ stay in one unit.
    if (kelvin(value) != kelvin(*first_)) {
        refuse_input(file, line, std::string(name) + " " + configuration_real(value) + " reads as " + unit_text(value) +
                                     ", the first pyrgeometer temperature of the file, " + configuration_real(*first_) +
                                     " at line " + std::to_string(firstLine_) + ", as " + unit_text(*first_) +
                                     ": one unit per file (kelvin from 100 on)");
    }
    low_ = std::min(*low_, value);
    high_ = std::max(*high_, value);
}

void PyrgeometerUnit::agree(const PyrgeometerUnit& other, const std::string& file) {
    // A file without a valid temperature has no say in the unit of the run.
    if (!other.first_) return;
    if (first_ && kelvin(*first_) != kelvin(*other.first_)) {
        refuse_input(file, other.firstLine_, "pyrgeometer temperatures in " + unit_text(*other.first_) + " (" +
                                                 configuration_real(*other.first_) + "), those of " + firstFile_ +
                                                 " in " + unit_text(*first_) + " (" + configuration_real(*first_) +
                                                 " at line " + std::to_string(firstLine_) + "): one unit per run");
    }
    // Adopts the first value's file and line along with the range, so that a later refusal can
    // name where the unit came from.
    if (!first_) {
        *this = other;
        return;
    }
    low_ = std::min(*low_, *other.low_);
    high_ = std::max(*high_, *other.high_);
}

std::optional<Unit> PyrgeometerUnit::unit() const {
    if (!first_) return std::nullopt;
    return kelvin(*first_) ? Unit::Kelvin : Unit::Standard;
}

std::string PyrgeometerUnit::reason() const {
    if (!first_) return "no valid pyrgeometer temperature in the files: degrees Celsius assumed";
    const std::string range = configuration_real(*low_) + " to " + configuration_real(*high_);
    if (kelvin(*first_)) {
        return "found kelvin: the values, " + range + ", lie well above any air temperature in degrees Celsius";
    }
    return "found degrees Celsius: the values, " + range + ", lie below 100, where no temperature in kelvin lies";
}

}  // namespace skyflag
