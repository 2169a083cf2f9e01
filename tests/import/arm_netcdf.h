/*
 * Describes a small netCDF file as plain fields with usable defaults, which a test changes before
 * write() puts them on disk. Writing has two phases: dimension, variables and attributes are
 * defined first, then nc_enddef switches the file to taking data. Variable ids are not kept
 * between the phases but looked up again by name. Each library call goes through check(), which
 * turns an error status into an exception.
 */
#pragma once

#include <netcdf.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace skyflag::testing {

// A small ARM radiometer file written through the netCDF C library, as the network lays its files out: the
// scalars base_time, lat, lon and alt, and along the time dimension time_offset and the measured variables.
struct ArmNetcdf {
    struct Variable {
        std::string name;
        std::optional<std::string> units;  // none: no units attribute
        std::vector<float> values;
        std::optional<float> missingValue;  // the missing_value attribute
        std::optional<float> fillValue;     // the _FillValue attribute
    };

    // 2004-01-01 00:00 UTC is 1072915200 seconds since 1970.
    double baseTime = 1072915200;
    // Independent of baseTime, as is offsetUnits below: changing the number leaves both texts as
    // they are, so a test that moves the day has to set them together.
    std::string baseUnits = "seconds since 1970-1-1 0:00:00 0:00";
    std::vector<double> offsets = {0, 60, 120};
    std::string offsetUnits = "seconds since 2004-01-01 00:00:00 0:00";
    // An empty optional leaves the variable out of the file altogether.
    std::optional<float> lat = 36.605f, lon = -97.485f, alt = 318.0f;
    bool netcdf4 = false;  // written as netCDF-4 (HDF5) rather than the classic format
    std::vector<Variable> variables = {
        {"down_short_hemisp", "W/m^2", {-8.2f, 455.5f, 610.25f}, -9999.0f, std::nullopt},
        {"short_direct_normal", "W/m^2", {0.0f, 801.0f, 850.5f}, -9999.0f, std::nullopt},
        {"inst_down_long_shaded_case_temp", "K", {270.15f, 271.0f, 272.5f}, -9999.0f, std::nullopt},
    };

    // The reference points into the vector, so adding or removing variables can invalidate it. An
    // unknown name throws, so a misspelt one cannot pass unnoticed.
    Variable& variable(const std::string& name) {
        for (Variable& v : variables) {
            if (v.name == name) return v;
        }
        throw std::logic_error("no variable " + name);
    }

    void write(const std::string& path) const {
        int file = 0, time = 0, id = 0;
        check(nc_create(path.c_str(), NC_CLOBBER | (netcdf4 ? NC_NETCDF4 : 0), &file));
        // An unlimited dimension has no length yet; it grows with the data written, to 3 for the
        // default offsets.
        check(nc_def_dim(file, "time", NC_UNLIMITED, &time));
        check(nc_def_var(file, "base_time", NC_INT, 0, nullptr, &id));
        text(file, id, "units", baseUnits);
        check(nc_def_var(file, "time_offset", NC_DOUBLE, 1, &time, &id));
        text(file, id, "units", offsetUnits);
        for (const Variable& v : variables) {
            check(nc_def_var(file, v.name.c_str(), NC_FLOAT, 1, &time, &id));
            if (v.units) text(file, id, "units", *v.units);
            if (v.missingValue) check(nc_put_att_float(file, id, "missing_value", NC_FLOAT, 1, &*v.missingValue));
            // netCDF wants _FillValue to be a single value of the variable's own type, hence
            // NC_FLOAT here as in the variable's definition.
            if (v.fillValue) check(nc_put_att_float(file, id, "_FillValue", NC_FLOAT, 1, &*v.fillValue));
        }
        scalar(file, "lat", "degree_N", lat);
        scalar(file, "lon", "degree_E", lon);
        scalar(file, "alt", "m", alt);
        check(nc_enddef(file));
        // The variable is a 32-bit integer, so a fraction is cut off and the value must not exceed
        // 2147483647.
        const int base = static_cast<int>(baseTime);
        check(nc_inq_varid(file, "base_time", &id));
        check(nc_put_var_int(file, id, &base));
        const std::size_t start = 0, count = offsets.size();
        check(nc_inq_varid(file, "time_offset", &id));
        check(nc_put_vara_double(file, id, &start, &count, offsets.data()));
        for (const Variable& v : variables) {
            const std::size_t n = v.values.size();
            check(nc_inq_varid(file, v.name.c_str(), &id));
            // Each variable is written at its own length. One with no values stays defined but
            // gets no data, and one shorter than the offsets reads as fill values past its end.
            if (n > 0) check(nc_put_vara_float(file, id, &start, &n, v.values.data()));
        }
        put_scalar(file, "lat", lat);
        put_scalar(file, "lon", lon);
        put_scalar(file, "alt", alt);
        check(nc_close(file));
    }

private:
    static void check(int status) {
        if (status != NC_NOERR) throw std::runtime_error(nc_strerror(status));
    }
    static void text(int file, int id, const char* name, const std::string& value) {
        // The length leaves out the terminating zero, which netCDF does not need because it stores
        // the size of a text attribute.
        check(nc_put_att_text(file, id, name, value.size(), value.c_str()));
    }
    static void scalar(int file, const char* name, const char* units, const std::optional<float>& value) {
        int id = 0;
        if (!value) return;
        check(nc_def_var(file, name, NC_FLOAT, 0, nullptr, &id));
        text(file, id, "units", units);
    }
    // Skips the same empty values as scalar(); looking up a variable that was never defined would
    // fail.
    static void put_scalar(int file, const char* name, const std::optional<float>& value) {
        int id = 0;
        if (!value) return;
        check(nc_inq_varid(file, name, &id));
        check(nc_put_var_float(file, id, &*value));
    }
};

}  // namespace skyflag::testing
