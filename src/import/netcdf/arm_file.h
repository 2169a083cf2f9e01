#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "import/netcdf/netcdf_file.h"
#include "import/quantity.h"
#include "import/row_sink.h"
#include "import/site.h"
#include "import/unit.h"
#include "textio/stop_signals.h"

namespace skyflag {

// A quantity an ARM file holds: the variable it is read from and the unit its units attribute gives.
struct ArmQuantity {
    Quantity quantity;
    NetcdfFile::Variable variable;
    Unit unit;
    std::string unitText;  // the units attribute as written
};

// An ARM radiometer file (SIRS, BRS; netCDF): one time step per record, at base_time + time_offset seconds since
// 1970; the site in the scalars lat, lon and alt; each quantity in the first variable of its names that the file
// has (arm_variable_names), along the time dimension. Refuses (ImportError, BadInput), naming the file and the
// variable: a file without base_time or time_offset, time variables of other shapes or units, a quantity's
// variable that is not numeric, not along the time dimension, or without a units attribute of its quantity.
class ArmFile {
public:
    explicit ArmFile(const std::string& path);

    const std::string& path() const { return file_.path(); }
    // The site; a coordinate that is absent or missing is unknown. Refuses coordinates out of range.
    const Site& site() const { return site_; }
    // The quantities found, in the order of the column settings.
    const std::vector<ArmQuantity>& quantities() const { return quantities_; }
    // The quantity's variable, if the file has one.
    const ArmQuantity* find(Quantity q) const;

    // Hands every record to the sink in the file's order: the minute its time falls in and the texts of
    // `columns` (empty where missing or where the file lacks the quantity); the pressure of a file in Pa in hPa.
    // Reads in blocks, each only while the stop request is not made (ImportInterrupted).
    void convert(std::span<const Quantity> columns, RowSink& sink, StopRequest stop) const;

private:
    void read_time();
    void read_site();
    void find_quantities();
    std::optional<double> coordinate(const char* name, double limit) const;
    UtcMinute minute_of(double offset, std::size_t record) const;

    NetcdfFile file_;
    NetcdfFile::Variable timeOffset_;
    double baseTime_ = 0.0;          // seconds since 1970-01-01 00:00 UTC
    double offsetSeconds_ = 1.0;     // seconds per unit of time_offset
    std::size_t records_ = 0;
    Site site_;
    std::vector<ArmQuantity> quantities_;
};

}  // namespace skyflag
